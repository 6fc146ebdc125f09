'use strict';
// Tests of the Node.js binding against the built library.
//
//   BRENLOW_NATIVE_TOOLS_LIBRARY=build/src/libbrenlow_native_tools.so \
//   NODE_PATH=<dir holding koffi> node --test tests/hosts/js/wrap.test.js
//
// BRENLOW_CASES_FILE overrides the case file (default tests/cases/wrap_cases.tsv).

const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { describe, test } = require('node:test');

const root = path.resolve(__dirname, '..', '..', '..');
const hostDir = path.join(root, 'hosts', 'js');
const binding = require(path.join(hostDir, 'index.js'));
const { wrap, wrapBytes, WrappedLines, LIBRARY_ENV } = binding;
const koffi = require(require.resolve('koffi', { paths: [hostDir] }));

const casesFile =
  process.env.BRENLOW_CASES_FILE ?? path.join(root, 'tests', 'cases', 'wrap_cases.tsv');
const library = process.env[LIBRARY_ENV];
if (!library) throw new Error(`set ${LIBRARY_ENV} to the built library`);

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

const cases = readCases(casesFile);

describe('shared case file', () => {
  test('is read whole', () => {
    assert.ok(cases.length >= 40, `${cases.length} cases`);
    assert.equal(new Set(cases.map((c) => c.name)).size, cases.length, 'case names repeat');
    assert.ok(cases.some((c) => c.expected === null));
    assert.ok(cases.filter((c) => utf8OrNull(c.text) !== null).length >= 30);
  });

  for (const c of cases) {
    test(`${c.name} through wrapBytes`, () => {
      assert.deepStrictEqual(wrapBytes(c.text, c.width), c.expected);
    });
    const text = utf8OrNull(c.text);
    if (text === null) continue; // raw bytes that are not UTF-8: wrapBytes only
    test(`${c.name} through wrap`, () => {
      const want = c.expected === null ? null : c.expected.map((line) => strictUtf8.decode(line));
      assert.deepStrictEqual(wrap(text, c.width), want);
    });
  }
});

describe('arguments', () => {
  const calls = [
    ['wrap', (w) => wrap('aa bb', w)],
    ['wrapBytes', (w) => wrapBytes(Buffer.from('aa bb'), w)],
  ];

  test('widths outside 0..2**32-1 or not whole are RangeErrors', () => {
    for (const [name, call] of calls) {
      for (const width of [-1, 2 ** 32, 2 ** 53, 1.5, NaN, Infinity, -Infinity]) {
        assert.throws(() => call(width), RangeError, `${name}(${width})`);
      }
    }
  });

  test('widths that are not numbers are TypeErrors', () => {
    for (const [name, call] of calls) {
      for (const width of ['5', 5n, null, undefined, true, {}]) {
        assert.throws(() => call(width), TypeError, `${name}(${String(width)})`);
      }
    }
  });

  test('width extremes are passed unchanged', () => {
    assert.deepStrictEqual(wrap('aa bb', 2 ** 32 - 1), ['aa bb']);
    assert.deepStrictEqual(wrapBytes(Buffer.from('aa bb'), 2 ** 32 - 1), [Buffer.from('aa bb')]);
  });

  test('text and data types', () => {
    assert.throws(() => wrap(Buffer.from('ab'), 5), TypeError);
    assert.throws(() => wrap(null, 5), TypeError);
    assert.throws(() => wrapBytes('ab', 5), TypeError);
    assert.throws(() => wrapBytes([97, 98], 5), TypeError);
    assert.throws(() => wrapBytes(new Uint16Array(2), 5), TypeError);
  });

  test('a plain Uint8Array is accepted', () => {
    const data = new Uint8Array([0x61, 0x61, 0x20, 0x62, 0x62, 0x20, 0x63, 0x63]);
    assert.deepStrictEqual(wrapBytes(data, 5), [Buffer.from('aa'), Buffer.from('bb cc')]);
  });

  test('lone surrogates are RangeErrors', () => {
    for (const text of ['a\ud800b', '\udc00', 'ok \udfff']) {
      assert.throws(() => wrap(text, 10), RangeError, JSON.stringify(text));
    }
  });

  test('text is cut at the first NUL', () => {
    assert.deepStrictEqual(wrap('ab\0cd ef', 10), ['ab']);
    assert.deepStrictEqual(wrap('\0abc', 10), []);
    assert.deepStrictEqual(wrapBytes(Buffer.from([0x61, 0x62, 0, 0xff]), 10), [Buffer.from('ab')]);
  });

  test('U+FEFF at the start of a line is kept', () => {
    assert.deepStrictEqual(wrap('\ufeffab', 20), ['\ufeffab']);
  });

  test('results outlive the record', () => {
    const first = wrapBytes(Buffer.from('aa bb cc dd'), 5);
    wrapBytes(Buffer.from('zz yy xx ww'), 5);
    assert.deepStrictEqual(first.map(String), ['aa', 'bb', 'cc dd']);
  });
});

test('record layout', { skip: process.arch.endsWith('64') ? false : 'fixed for 64-bit hosts' }, () => {
  assert.equal(koffi.sizeof(WrappedLines), 16);
  assert.equal(koffi.alignof(WrappedLines), 8);
  assert.equal(koffi.offsetof(WrappedLines, 'lines'), 0);
  assert.equal(koffi.offsetof(WrappedLines, 'count'), 8);
  assert.equal(koffi.offsetof(WrappedLines, 'capacity'), 12);
});

describe('loading', () => {
  // Each case requires a copy of the binding in a fresh process.
  const probe = "console.log(JSON.stringify(require('./index.js').wrap('aa bb cc', 5)))";
  const koffiModules = path.dirname(path.dirname(require.resolve('koffi', { paths: [hostDir] })));

  function run(dir, extra) {
    const env = { ...process.env, NODE_PATH: koffiModules };
    delete env[LIBRARY_ENV];
    delete env.LD_LIBRARY_PATH;
    return spawnSync(process.execPath, ['-e', probe], {
      cwd: dir,
      env: { ...env, ...extra },
      encoding: 'utf8',
    });
  }

  function copy(t) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'brenlow-js-'));
    t.after(() => fs.rmSync(dir, { recursive: true, force: true }));
    fs.copyFileSync(path.join(hostDir, 'index.js'), path.join(dir, 'index.js'));
    return dir;
  }

  function assertLoaded(result) {
    assert.equal(result.status, 0, result.stderr);
    assert.equal(result.stdout, '["aa","bb cc"]\n');
  }

  const fileName = path.basename(library);

  test('the library next to the module comes first', (t) => {
    const dir = copy(t);
    fs.copyFileSync(library, path.join(dir, fileName));
    assertLoaded(run(dir, { [LIBRARY_ENV]: path.join(dir, 'missing.so') }));
  });

  test('the environment variable names the file', (t) => {
    assertLoaded(run(copy(t), { [LIBRARY_ENV]: library }));
  });

  test('an environment variable naming nothing is an error', (t) => {
    const dir = copy(t);
    const missing = path.join(dir, 'missing.so');
    const result = run(dir, { [LIBRARY_ENV]: missing });
    assert.notEqual(result.status, 0);
    assert.ok(result.stderr.includes(`cannot load ${missing} named by ${LIBRARY_ENV}`), result.stderr);
  });

  test('the system loader search path', { skip: process.platform !== 'linux' }, (t) => {
    assertLoaded(run(copy(t), { LD_LIBRARY_PATH: path.dirname(library) }));
  });

  test('nowhere to be found', { skip: process.platform !== 'linux' }, (t) => {
    const result = run(copy(t), {});
    if (result.status === 0) return t.skip('the library is installed system-wide');
    assert.match(result.stderr, /cannot find libbrenlow_native_tools\.so/);
  });
});
