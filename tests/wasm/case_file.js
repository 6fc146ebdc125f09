// Reads the shared case file (tests/cases/wrap_cases.tsv, whose head says
// its format) into {name, width, text, expected} records, text and lines as
// Buffers, expected null where wrap returns null.
'use strict';

const fs = require('node:fs');

const kSimple = {'\\': 0x5c, t: 0x09, n: 0x0a, r: 0x0d};

function unescapeField(field, where) {
  const latin1 = field.toString('latin1');
  const bytes = [];
  let i = 0;
  while (i < latin1.length) {
    const backslash = latin1.indexOf('\\', i);
    const plainEnd = backslash < 0 ? latin1.length : backslash;
    for (; i < plainEnd; ++i) bytes.push(latin1.charCodeAt(i));
    if (backslash < 0) break;
    const escape = /^\\(?:([\\tnr])|x([0-9A-Fa-f]{2})|u\{([0-9A-Fa-f]{1,6})\})/.exec(
        latin1.slice(backslash));
    if (escape === null) throw new Error(`${where}: unknown escape at byte ${backslash}`);
    if (escape[1] !== undefined) bytes.push(kSimple[escape[1]]);
    else if (escape[2] !== undefined) bytes.push(parseInt(escape[2], 16));
    else bytes.push(...Buffer.from(String.fromCodePoint(parseInt(escape[3], 16))));
    i = backslash + escape[0].length;
  }
  return Buffer.from(bytes);
}

function fieldsOf(line) {
  const fields = [];
  for (let start = 0;;) {
    const tab = line.indexOf(0x09, start);
    fields.push(line.subarray(start, tab < 0 ? line.length : tab));
    if (tab < 0) return fields;
    start = tab + 1;
  }
}

function readCases(file) {
  const data = fs.readFileSync(file);
  const cases = [];
  let lineNumber = 0;
  for (let start = 0; start < data.length;) {
    const newline = data.indexOf(0x0a, start);
    const end = newline < 0 ? data.length : newline;
    const line = data.subarray(start, end);
    start = end + 1;
    ++lineNumber;
    if (line.length === 0 || line[0] === 0x23) continue;
    const where = `${file}:${lineNumber}`;
    const [name, width, text, head, ...lines] = fieldsOf(line);
    if (head === undefined) throw new Error(`${where}: fewer than four fields`);
    let expected = null;
    if (head.toString() !== 'null' || lines.length !== 0) {
      const count = Number(head.toString());
      if (!Number.isInteger(count) || count !== lines.length)
        throw new Error(`${where}: ${head} lines announced, ${lines.length} given`);
      expected = lines.map((field) => unescapeField(field, where));
    }
    const widthValue = Number(width.toString());
    if (!Number.isInteger(widthValue) || widthValue < 0 || widthValue > 0xffffffff)
      throw new Error(`${where}: bad width ${width}`);
    cases.push({name: name.toString(), width: widthValue, text: unescapeField(text, where),
                expected});
  }
  return cases;
}

module.exports = {readCases};
