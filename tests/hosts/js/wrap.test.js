'use strict';
// Tests of the installed Node.js package: run with brenlow_native_tools
// installed from its tarball into a project, found through NODE_PATH, and
// without BRENLOW_NATIVE_TOOLS_LIBRARY (the package must find the library it
// carries):
//
//   NODE_PATH=build/node-demo/node_modules node --test tests/hosts/js/wrap.test.js
//
// BRENLOW_CASES_FILE overrides the case file (default tests/cases/wrap_cases.tsv);
// BRENLOW_VERSION, when set, is the version the package must have;
// BRENLOW_EXPECT_BACKEND, when set, the way it must wrap.

const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { describe, test } = require('node:test');

const root = path.resolve(__dirname, '..', '..', '..');
const packageDir = path.dirname(require.resolve('brenlow_native_tools'));
const binding = require('brenlow_native_tools');
const { wrap, wrapBytes, WrappedLines, LIBRARY_ENV } = binding;
const koffi = require(require.resolve('koffi', { paths: [packageDir] }));

const casesFile =
  process.env.BRENLOW_CASES_FILE ?? path.join(root, 'tests', 'cases', 'wrap_cases.tsv');
const fileName = {
  win32: 'brenlow_native_tools.dll',
  darwin: 'libbrenlow_native_tools.dylib',
}[process.platform] ?? 'libbrenlow_native_tools.so';
const library = path.join(packageDir, 'lib', `${process.platform}-${process.arch}`, fileName);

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

function beforeNul(bytes) {
  const nul = bytes.indexOf(0);
  return nul < 0 ? bytes : bytes.subarray(0, nul);
}

// What wrapBytes throws for data that is not well-formed UTF-8.
function invalidAt(offset) {
  return (error) => {
    assert.ok(error instanceof TypeError, `${error}`);
    assert.equal(error.code, 'ERR_ENCODING_INVALID_ENCODED_DATA');
    assert.equal(error.offset, offset);
    assert.match(error.message, new RegExp(`at byte ${offset}$`));
    return true;
  };
}

function nullInside(error) {
  assert.ok(error instanceof TypeError, `${error}`);
  assert.equal(error.code, 'ERR_INVALID_ARG_VALUE');
  assert.match(error.message, /must not hold a null character/);
  return true;
}

// The offset of the first ill-formed sequence, found with TextDecoder: the
// longest prefix that is well-formed ends just before it (any longer prefix
// holds part of it).
function firstIllFormedByDecoder(bytes) {
  let end = bytes.length;
  while (utf8OrNull(bytes.subarray(0, end)) === null) --end;
  return end;
}

describe('installed package', () => {
  test('is what the tests run', () => {
    assert.equal(process.env[LIBRARY_ENV], undefined, 'the package must find its own library');
    assert.ok(!packageDir.startsWith(path.join(root, 'hosts')), `${packageDir} is the source`);
  });

  // BRENLOW_EXPECT_BACKEND, when set, is the way the package must wrap:
  // 'addon' or 'koffi' (BRENLOW_NATIVE_TOOLS_KOFFI=1).
  test('wraps the way the run asks for', { skip: !process.env.BRENLOW_EXPECT_BACKEND }, () => {
    assert.equal(binding.backend, process.env.BRENLOW_EXPECT_BACKEND);
  });

  test('holds exactly its code, its types, the command, the licences and the libraries', () => {
    const files = [];
    const walk = (dir) => {
      for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
        const file = path.join(dir, entry.name);
        if (entry.isDirectory()) walk(file);
        else files.push(path.relative(packageDir, file).split(path.sep).join('/'));
      }
    };
    walk(packageDir);
    assert.deepStrictEqual(files.sort(), [
      'LICENSE',
      'LICENSE-UNICODE',
      'LICENSE-UNICODE-JSON',
      'README.md',
      'bin/brenlow-wrap.js',
      'index.d.ts',
      'index.js',
      'lib/linux-x64/brenlow_lines.node',
      'lib/linux-x64/libbrenlow_native_tools.so',
      'lib/win32-x64/brenlow_native_tools.dll',
      'package.json',
    ]);
    for (const [file, source] of [
      ['LICENSE', 'LICENSE'],
      ['LICENSE-UNICODE', 'data/ucd-13.0.0/LICENSE'],
      ['LICENSE-UNICODE-JSON', 'data/ucd-13.0.0/LICENSE-JSON'],
    ]) {
      assert.equal(
        fs.readFileSync(path.join(packageDir, file), 'utf8'),
        fs.readFileSync(path.join(root, source), 'utf8'),
        file,
      );
    }
  });

  test('the libraries are x86-64 ELF files and an x86-64 PE file', () => {
    for (const file of ['libbrenlow_native_tools.so', 'brenlow_lines.node']) {
      const elf = fs.readFileSync(path.join(packageDir, 'lib/linux-x64', file));
      assert.deepStrictEqual([...elf.subarray(0, 5)], [0x7f, 0x45, 0x4c, 0x46, 2], file); // \x7fELF, 64-bit
      assert.equal(elf.readUInt16LE(18), 0x3e, file); // e_machine: x86-64
    }
    const dll = fs.readFileSync(path.join(packageDir, 'lib/win32-x64/brenlow_native_tools.dll'));
    assert.equal(dll.toString('latin1', 0, 2), 'MZ');
    const pe = dll.readUInt32LE(0x3c);
    assert.equal(dll.toString('latin1', pe, pe + 4), 'PE\0\0');
    assert.equal(dll.readUInt16LE(pe + 4), 0x8664); // IMAGE_FILE_MACHINE_AMD64
  });

  test('is publishable, versioned, with koffi pinned as the lock file has it', () => {
    const manifest = JSON.parse(fs.readFileSync(path.join(packageDir, 'package.json'), 'utf8'));
    assert.equal(manifest.private, undefined);
    // The code's licence and the Unicode data's two (LICENSE-UNICODE*).
    assert.equal(manifest.license, 'MIT AND Unicode-DFS-2016 AND Apache-2.0');
    assert.deepStrictEqual([manifest.os, manifest.cpu], [['linux', 'win32'], ['x64']]);
    assert.deepStrictEqual(manifest.bin, { 'brenlow-wrap': 'bin/brenlow-wrap.js' });
    assert.equal(binding.version, manifest.version);
    if (process.env.BRENLOW_VERSION) assert.equal(binding.version, process.env.BRENLOW_VERSION);
    assert.match(manifest.dependencies.koffi, /^[0-9]+\.[0-9]+\.[0-9]+$/, 'koffi is pinned');
    const lock = JSON.parse(fs.readFileSync(path.join(root, 'hosts/js/package-lock.json'), 'utf8'));
    assert.equal(lock.packages['node_modules/koffi'].version, manifest.dependencies.koffi);
    assert.equal(koffi.version, manifest.dependencies.koffi, 'the koffi installed with it');
  });
});

describe('shared case file', () => {
  test('is read whole', () => {
    assert.ok(cases.length >= 40, `${cases.length} cases`);
    assert.equal(new Set(cases.map((c) => c.name)).size, cases.length, 'case names repeat');
    assert.ok(cases.some((c) => c.expected === null));
    assert.ok(cases.filter((c) => c.text.includes(0)).length >= 2);
    assert.ok(cases.filter((c) => utf8OrNull(c.text) !== null).length >= 30);
  });

  // The library reads up to the first NUL; the binding refuses a text that
  // holds one, and what comes before the NUL gives the case's lines.
  for (const c of cases) {
    test(`${c.name} through wrapBytes`, () => {
      if (c.text.includes(0)) assert.throws(() => wrapBytes(c.text, c.width), nullInside);
      const text = beforeNul(c.text);
      if (c.expected === null) {
        assert.throws(() => wrapBytes(text, c.width), invalidAt(firstIllFormedByDecoder(text)));
      } else {
        assert.deepStrictEqual(wrapBytes(text, c.width), c.expected);
      }
    });
    const text = utf8OrNull(c.text);
    if (text === null) continue; // raw bytes that are not UTF-8: wrapBytes only
    test(`${c.name} through wrap`, () => {
      if (text.includes('\0')) assert.throws(() => wrap(text, c.width), nullInside);
      const want = c.expected.map((line) => strictUtf8.decode(line));
      assert.deepStrictEqual(wrap(text.split('\0')[0], c.width), want);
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

  test('an embedded null character is a TypeError, wherever it is', () => {
    for (const text of ['ab\0cd ef gh', '\0', '\0abc', 'abc\0', '日本\0語']) {
      assert.throws(() => wrap(text, 10), nullInside, JSON.stringify(text));
      const data = Buffer.from(text, 'utf8');
      assert.throws(() => wrapBytes(data, 10), nullInside, JSON.stringify(text));
      assert.throws(() => wrapBytes(new Uint8Array(data), 10), nullInside);
    }
    assert.throws(() => wrapBytes(Buffer.from([0xff, 0]), 10), nullInside); // before the bad byte
    assert.throws(() => wrap('a\ud800\0', 10), nullInside);
  });

  test('malformed data is a TypeError with the offset of the first ill-formed sequence', () => {
    const table = [
      [[0x63, 0x61, 0x66, 0xe9], 3], // truncated at the end
      [[...Buffer.from('caf'), 0xe9, ...Buffer.from(' au lait')], 3], // lead byte, no continuation
      [[0x80, 0x61], 0], // stray continuation byte
      [[...Buffer.from('aa bb '), 0xc0, 0xaf], 6], // overlong
      [[0x61, 0x62, 0xed, 0xa0, 0x80], 2], // encoded surrogate
      [[0xe0, 0x80, 0xaf], 0], // overlong three bytes
      [[0xf0, 0x8f, 0xbf, 0xbf], 0], // overlong four bytes
      [[0xf4, 0x90, 0x80, 0x80], 0], // above U+10FFFF
      [[0xf5, 0x80, 0x80, 0x80], 0], // lead byte above F4
      [[...Buffer.from('日本'), 0xe8, 0xaa], 6], // truncated three-byte sequence
      [[...Buffer.from('日本'), 0xe8, 0xaa, 0x41], 6],
      [[...Buffer.from('ok 👍'), 0xf0, 0x9f, 0x91], 7], // truncated four-byte sequence
      [[0x6f, 0x6b, 0xff], 2],
    ];
    for (const [bytes, offset] of table) {
      const data = Buffer.from(bytes);
      assert.throws(() => wrapBytes(data, 10), invalidAt(offset), data.toString('hex'));
      assert.equal(firstIllFormedByDecoder(data), offset, `the decoder agrees on ${data.toString('hex')}`);
    }
  });

  test('U+FEFF at the start of a line is kept', () => {
    assert.deepStrictEqual(wrap('\ufeffab', 20), ['\ufeffab']);
    assert.deepStrictEqual(wrapBytes(Buffer.from('\ufeffab'), 20), [Buffer.from('\ufeffab')]);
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
  // Each case requires a copy of the package, without its libraries, in a
  // fresh process.
  const probe = "console.log(JSON.stringify(require('./index.js').wrap('aa bb cc', 5)))";
  const koffiModules = path.dirname(path.dirname(require.resolve('koffi', { paths: [packageDir] })));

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
    for (const file of ['index.js', 'package.json']) {
      fs.copyFileSync(path.join(packageDir, file), path.join(dir, file));
    }
    return dir;
  }

  function assertLoaded(result) {
    assert.equal(result.status, 0, result.stderr);
    assert.equal(result.stdout, '["aa","bb cc"]\n');
  }

  test("the package's own library comes first", (t) => {
    const dir = copy(t);
    const own = path.join(dir, 'lib', `${process.platform}-${process.arch}`);
    fs.mkdirSync(own, { recursive: true });
    fs.copyFileSync(library, path.join(own, fileName));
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
    assert.match(result.stderr, /cannot find libbrenlow_native_tools\.so: this package has none for linux-x64/);
  });
});
