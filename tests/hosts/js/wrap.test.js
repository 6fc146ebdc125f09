'use strict';
// Tests of the installed Node.js package: run with brenlow_native_tools
// installed from its tarball into a project, found through NODE_PATH:
//
//   NODE_PATH=build/node-demo/node_modules node --test tests/hosts/js/wrap.test.js
//
// BRENLOW_NATIVE_TOOLS_BACKEND=wasm runs them through the WebAssembly build
// where the package also has its addon. BRENLOW_CASES_FILE overrides the
// case file (default tests/cases/wrap_cases.tsv); BRENLOW_VERSION, when set,
// is the version the package must have; BRENLOW_EXPECT_BACKEND, when set,
// the build it must wrap with.

const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { describe, test } = require('node:test');
const { casesFile, readCases, strictUtf8, utf8OrNull } = require('./cases.js');

const root = path.resolve(__dirname, '..', '..', '..');
const packageDir = path.dirname(require.resolve('brenlow_native_tools'));
const binding = require('brenlow_native_tools');
const { wrap, wrapBytes, BACKEND_ENV } = binding;
const platformDir = `lib/${process.platform}-${process.arch}`;
const hasAddon = fs.existsSync(path.join(packageDir, platformDir, 'brenlow_lines.node'));
const WASM_FILES = ['lib/wasm/brenlow_native_tools.scalar.wasm', 'lib/wasm/brenlow_native_tools.wasm'];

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
    assert.ok(!packageDir.startsWith(path.join(root, 'hosts')), `${packageDir} is the source`);
  });

  // BRENLOW_EXPECT_BACKEND, when set, is the build the package must wrap
  // with: 'native' or 'wasm'.
  test('wraps the way the run asks for', { skip: !process.env.BRENLOW_EXPECT_BACKEND }, () => {
    assert.equal(binding.backend, process.env.BRENLOW_EXPECT_BACKEND);
  });

  test('holds exactly its code, its types, the command, the licences and the builds', () => {
    const files = [];
    const walk = (dir) => {
      for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
        const file = path.join(dir, entry.name);
        if (entry.isDirectory()) walk(file);
        else files.push(path.relative(packageDir, file).split(path.sep).join('/'));
      }
    };
    walk(packageDir);
    const addon = hasAddon ? [`${platformDir}/brenlow_lines.node`] : [];
    assert.deepStrictEqual(
      files.sort(),
      [
        'LICENSE',
        'LICENSE-UNICODE',
        'LICENSE-UNICODE-JSON',
        'README.md',
        'bin/brenlow-wrap.js',
        'core.mjs',
        'index.d.ts',
        'index.js',
        'index.mjs',
        'lib/core.cjs',
        ...addon,
        ...WASM_FILES,
        'package.json',
        'web.d.ts',
        'web.mjs',
      ].sort(),
    );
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

  test('the addon where there is one: linux-x64, an x86-64 ELF file', () => {
    if (process.platform === 'linux' && process.arch === 'x64') assert.ok(hasAddon);
    if (!hasAddon) return;
    const elf = fs.readFileSync(path.join(packageDir, platformDir, 'brenlow_lines.node'));
    assert.deepStrictEqual([...elf.subarray(0, 5)], [0x7f, 0x45, 0x4c, 0x46, 2]); // \x7fELF, 64-bit
    assert.equal(elf.readUInt16LE(18), 0x3e); // e_machine: x86-64
  });

  test('the WebAssembly modules: one import, exactly the exports a host needs, at most 150 KB', () => {
    for (const file of WASM_FILES) {
      const bytes = fs.readFileSync(path.join(packageDir, file));
      assert.ok(bytes.length <= 150_000, `${file}: ${bytes.length} bytes`);
      const module = new WebAssembly.Module(bytes);
      assert.deepStrictEqual(WebAssembly.Module.imports(module), [
        { module: 'env', name: 'brenlow_report', kind: 'function' },
      ]);
      const exported = WebAssembly.Module.exports(module).map((e) => `${e.name}:${e.kind}`);
      assert.deepStrictEqual(exported.sort(), ['brenlow_alloc:function', 'brenlow_free:function',
        'memory:memory', 'wrap:function', 'wrap_free:function'], file);
    }
  });

  test('is publishable, versioned, for every platform, with no dependencies', () => {
    const manifest = JSON.parse(fs.readFileSync(path.join(packageDir, 'package.json'), 'utf8'));
    assert.equal(manifest.private, undefined);
    assert.equal(manifest.license, 'MIT AND Unicode-DFS-2016 AND Apache-2.0');
    assert.equal(manifest.os, undefined);
    assert.equal(manifest.cpu, undefined);
    assert.equal(manifest.dependencies, undefined);
    assert.deepStrictEqual(manifest.bin, { 'brenlow-wrap': 'bin/brenlow-wrap.js' });
    assert.deepStrictEqual(manifest.exports['./web'], { types: './web.d.ts', default: './web.mjs' });
    assert.deepStrictEqual(manifest.exports['.'].browser, manifest.exports['./web']);
    assert.equal(binding.version, manifest.version);
    if (process.env.BRENLOW_VERSION) assert.equal(binding.version, process.env.BRENLOW_VERSION);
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

describe('loading', () => {
  // Each case loads the package, or a copy of it, in a fresh process.
  const probe =
    "const b = require('brenlow_native_tools'); console.log(b.backend, JSON.stringify(b.wrap('aa bb cc', 5)))";

  function run(env, modules = path.dirname(packageDir), script = probe, args = []) {
    const clean = { ...process.env, NODE_PATH: modules };
    delete clean[BACKEND_ENV];
    return spawnSync(process.execPath, [...args, '-e', script], {
      env: { ...clean, ...env },
      encoding: 'utf8',
    });
  }

  // A copy of the package without its addon, as it installs where none was
  // built.
  function withoutAddon(t) {
    const modules = fs.mkdtempSync(path.join(os.tmpdir(), 'brenlow-js-'));
    t.after(() => fs.rmSync(modules, { recursive: true, force: true }));
    const copy = path.join(modules, 'brenlow_native_tools');
    fs.cpSync(packageDir, copy, { recursive: true });
    fs.rmSync(path.join(copy, platformDir), { recursive: true, force: true });
    return modules;
  }

  const native = hasAddon ? 'native' : 'wasm';
  for (const [value, want] of [[undefined, native], ['', native], ['wasm', 'wasm'], ['native', 'native']]) {
    test(`${BACKEND_ENV}=${value ?? '(unset)'} wraps with ${want}`, { skip: want === 'native' && !hasAddon }, () => {
      const result = run(value === undefined ? {} : { [BACKEND_ENV]: value });
      assert.equal(result.status, 0, result.stderr);
      assert.equal(result.stdout, `${want} ["aa","bb cc"]\n`);
    });
  }

  test('without the addon, the WebAssembly build', (t) => {
    const modules = withoutAddon(t);
    for (const env of [{}, { [BACKEND_ENV]: 'wasm' }]) {
      const result = run(env, modules);
      assert.equal(result.status, 0, result.stderr);
      assert.equal(result.stdout, 'wasm ["aa","bb cc"]\n');
    }
  });

  test('asking for the addon where there is none is an error that says so', (t) => {
    const result = run({ [BACKEND_ENV]: 'native' }, withoutAddon(t));
    assert.notEqual(result.status, 0);
    assert.match(
      result.stderr,
      new RegExp(`${BACKEND_ENV}=native, but this package has no native addon for ${process.platform}-${process.arch}`),
    );
  });

  test('an unknown build is an error', () => {
    const result = run({ [BACKEND_ENV]: 'koffi' });
    assert.notEqual(result.status, 0);
    assert.match(result.stderr, new RegExp(`${BACKEND_ENV} must be 'native' or 'wasm', not 'koffi'`));
  });

  test('as an ES module, ready on import, with the same exports', () => {
    const script =
      "import * as b from 'brenlow_native_tools'; import c from 'brenlow_native_tools'; " +
      'console.log(b.backend, JSON.stringify(b.wrap("aa bb cc", 5)), b.wrapBytes === c.wrapBytes, ' +
      "Object.keys(b).sort().join(' '))";
    // An import resolves from the script's folder: a module in the project.
    const file = path.join(path.dirname(path.dirname(packageDir)), `esm-probe-${process.pid}.mjs`);
    fs.writeFileSync(file, script);
    try {
      const result = spawnSync(process.execPath, [file], { encoding: 'utf8', env: { ...process.env } });
      assert.equal(result.status, 0, result.stderr);
      assert.equal(
        result.stdout,
        `${binding.backend} ["aa","bb cc"] true BACKEND_ENV backend default version wrap wrapBytes\n`,
      );
    } finally {
      fs.rmSync(file);
    }
  });
});
