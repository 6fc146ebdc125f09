'use strict';
// The shared case file (tests/cases/wrap_cases.tsv) read for the JavaScript
// tests: readCases(file) gives [{ name, width, text, expected }], `text` the
// case's bytes (a Buffer) and `expected` its lines (Buffers), or null where
// the text is not well-formed UTF-8; casesFile is BRENLOW_CASES_FILE or the
// repository's own.

const fs = require('node:fs');
const path = require('node:path');

const casesFile =
  process.env.BRENLOW_CASES_FILE ??
  path.join(__dirname, '..', '..', '..', 'tests', 'cases', 'wrap_cases.tsv');

const strictUtf8 = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true });

function utf8OrNull(bytes) {
  try {
    return strictUtf8.decode(bytes);
  } catch {
    return null;
  }
}

// Escapes: \\ \t \n \r, \xHH one byte, \u{H...} a code point as UTF-8.
function unescape(field, where) {
  const out = [];
  for (let i = 0; i < field.length; ++i) {
    if (field[i] !== 0x5c) {
      out.push(field[i]);
      continue;
    }
    const rest = field.subarray(i + 1).toString('latin1');
    let match;
    if ((match = /^[\\tnr]/.exec(rest))) {
      out.push({ '\\': 0x5c, t: 0x09, n: 0x0a, r: 0x0d }[match[0]]);
    } else if ((match = /^x([0-9A-Fa-f]{2})/.exec(rest))) {
      out.push(parseInt(match[1], 16));
    } else if ((match = /^u\{([0-9A-Fa-f]{1,6})\}/.exec(rest))) {
      out.push(...Buffer.from(String.fromCodePoint(parseInt(match[1], 16)), 'utf8'));
    } else {
      throw new Error(`${where}: bad escape at byte ${i}`);
    }
    i += match[0].length;
  }
  return Buffer.from(out);
}

function split(buffer, byte) {
  const parts = [];
  let start = 0;
  for (let at; (at = buffer.indexOf(byte, start)) !== -1; start = at + 1) {
    parts.push(buffer.subarray(start, at));
  }
  parts.push(buffer.subarray(start));
  return parts;
}

function readCases(file) {
  const cases = [];
  split(fs.readFileSync(file), 0x0a).forEach((line, index) => {
    if (line.length === 0 || line[0] === 0x23) return;
    const where = `${file}:${index + 1}`;
    const fields = split(line, 0x09);
    if (fields.length < 4) throw new Error(`${where}: too few fields`);
    const head = fields[3].toString('latin1');
    let expected = null;
    if (!(head === 'null' && fields.length === 4)) {
      const count = Number(head);
      if (!Number.isInteger(count) || fields.length !== 4 + count) {
        throw new Error(`${where}: ${head} lines announced, ${fields.length - 4} given`);
      }
      expected = fields.slice(4).map((f) => unescape(f, where));
    }
    cases.push({
      name: fields[0].toString('latin1'),
      width: Number(fields[1].toString('latin1')),
      text: unescape(fields[2], where),
      expected,
    });
  });
  return cases;
}

module.exports = { casesFile, readCases, strictUtf8, utf8OrNull };
