'use strict';
// The installed package hands back lines as slices of the caller's string
// and views of its bytes, placed by its addon or by the WebAssembly build
// (with SIMD128 and without). Each must give exactly the lines the library's
// own wrap returns, read the plain way (the record of the module's wrap
// export, each line decoded from its NUL-ended bytes): on the shared case file and on random texts of many scripts at many
// widths, with empty lines, lines of grapheme pieces, surrogate pairs and
// lines whose bytes also occur earlier in the text.
//
//   NODE_PATH=build/node-demo/node_modules node --test tests/hosts/js/slices.test.js
//
// BRENLOW_CASES_FILE overrides the case file; BRENLOW_SEED the random texts' seed.

const assert = require('node:assert/strict');
const { Buffer } = require('node:buffer');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');

const root = path.resolve(__dirname, '..', '..', '..');
const packageDir = path.dirname(require.resolve('brenlow_native_tools'));
const installed = require('brenlow_native_tools');
const core = require(path.join(packageDir, 'lib', 'core.cjs'));

const hasAddon = fs.existsSync(
  path.join(packageDir, 'lib', `${process.platform}-${process.arch}`, 'brenlow_lines.node'),
);
const moduleOf = (name) =>
  new WebAssembly.Module(fs.readFileSync(path.join(packageDir, 'lib', 'wasm', name)));
const simdModule = moduleOf('brenlow_native_tools.wasm');
const scalarModule = moduleOf('brenlow_native_tools.scalar.wasm');
const view = (data, start, length) => Buffer.from(data.buffer, data.byteOffset + start, length);

// The library's wrap and wrap_free as the module exports them, called
// straight, each line decoded from its NUL: the record is 12 bytes on
// wasm32, `lines` at 0, `count` at 4, `capacity` at 8.
const raw = new WebAssembly.Instance(simdModule, {
  env: {
    brenlow_report() {
      throw new Error('out of memory');
    },
  },
}).exports;
const nulEnded = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true });
function decoded(bytes, width) {
  const text = raw.brenlow_alloc(bytes.length + 1) >>> 0;
  new Uint8Array(raw.memory.buffer).set([...bytes, 0], text);
  const record = raw.wrap(text, width) >>> 0;
  raw.brenlow_free(text);
  if (record === 0) return null;
  const memory = raw.memory.buffer;
  const words = new DataView(memory);
  const count = words.getUint32(record + 4, true);
  assert.equal(words.getUint32(record + 8, true), count, 'capacity is count');
  const lines = words.getUint32(record, true);
  const result = Array.from({ length: count }, (_, i) => {
    const line = words.getUint32(lines + 4 * i, true);
    const end = new Uint8Array(memory).indexOf(0, line);
    return nulEnded.decode(new Uint8Array(memory, line, end - line));
  });
  raw.wrap_free(record);
  return result;
}
// Checks both calls of `binding` on `text` against the plain lines.
function check(binding, text, width, where) {
  const data = Buffer.from(text, 'utf8');
  const want = decoded(data, width);
  assert.notEqual(want, null, where);
  assert.deepStrictEqual(binding.wrap(text, width), want, where);
  const views = binding.wrapBytes(data, width);
  assert.deepStrictEqual(
    views.map((line) => line.toString('utf8')),
    want,
    where,
  );
  for (const view of views) {
    assert.ok(Buffer.isBuffer(view), where);
    assert.equal(view.buffer, data.buffer, `${where}: a view of the data`);
  }
  // A plain Uint8Array gives Buffers over its memory too.
  const copy = new Uint8Array(data);
  const fromArray = binding.wrapBytes(copy, width);
  assert.deepStrictEqual(
    fromArray.map((line) => line.toString('utf8')),
    want,
    where,
  );
  assert.ok(
    fromArray.every((view) => Buffer.isBuffer(view) && view.buffer === copy.buffer),
    where,
  );
}

// The installed package's own choice (the addon where it has one), and the
// WebAssembly build, with SIMD128 and without, through the package's code.
const bindings = [
  [`installed (${installed.backend})`, installed],
  ['wasm', core.wasmLines(simdModule, { view })],
  ['wasm, scalar', core.wasmLines(scalarModule, { view })],
  // Every string as the browser entry takes a short one, by the loop.
  ['wasm, by the loop', core.wasmLines(simdModule, { view, shortText: Infinity })],
];
const wasm = bindings[1][1];

// Every refusal, thrown alike by the addon and the WebAssembly build: the
// same class, message, code and offset.
test('the same errors both ways', () => {
  const thrown = (action) => {
    try {
      action();
    } catch (error) {
      return { type: error.constructor.name, message: error.message, code: error.code, offset: error.offset };
    }
    assert.fail('nothing thrown');
  };
  const cases = [
    ['wrap', 'ab\0cd ef', 10],
    ['wrap', '\0', 0],
    ['wrap', 'a\ud800b', 10],
    ['wrap', '\udc00 \0', 10],
    ['wrap', 'ok \udfff', 3],
    // Lone surrogates and null characters inside runs of eight code units.
    ['wrap', 'abcdefgh'.repeat(3) + '\ud800' + 'ijklmnop'.repeat(3), 10],
    ['wrap', 'שלום עולם'.repeat(3) + '\udc00' + 'שלום'.repeat(3), 10],
    ['wrap', '日本語のテキスト'.repeat(3) + '\udbff' + 'テキスト'.repeat(3), 10],
    ['wrap', 'Привет, мир'.repeat(3) + '\0' + 'мир'.repeat(4), 10],
    ['wrap', 'ab😀cd'.repeat(5) + '\ud83d', 10],
    // Long texts, which the WebAssembly build checks by their bytes.
    ['wrap', 'ab \ufffd '.repeat(2000) + '\udfff', 10],
    ['wrap', 'ab '.repeat(3000) + '\ud800' + 'ab '.repeat(3000), 10],
    ['wrap', 'ab '.repeat(3000) + '\udc00 \0', 10],
    ['wrap', '日本語 '.repeat(3000) + '\0', 10],
    ['wrap', 'ab', -1],
    ['wrap', 'ab', 2 ** 32],
    ['wrap', 'ab', '5'],
    ['wrap', 5, 5],
    ['wrapBytes', Buffer.from('日本\0語'), 10],
    ['wrapBytes', Buffer.from([0xff, 0]), 10],
    ['wrapBytes', Buffer.from([0x63, 0x61, 0x66, 0xe9]), 10],
    ['wrapBytes', Buffer.from([...Buffer.from('ok 👍'), 0xf0, 0x9f, 0x91]), 3],
    ['wrapBytes', new Uint8Array([0x61, 0x62, 0xed, 0xa0, 0x80]), 1],
    ['wrapBytes', Buffer.concat([Buffer.from('ab '.repeat(5000)), Buffer.of(0xc0, 0xaf)]), 2],
    ['wrapBytes', 'ab', 5],
    ['wrapBytes', Buffer.from('ab'), 1.5],
  ];
  for (const [call, input, width] of cases) {
    const where = `${call}(${JSON.stringify(String(input).slice(0, 20))}, ${width})`;
    const want = thrown(() => installed[call](input, width));
    for (const [label, binding] of bindings.slice(1)) {
      assert.deepStrictEqual(thrown(() => binding[call](input, width)), want, `${where} (${label})`);
    }
  }
});

// The case file's well-formed texts without a NUL; wrap.test.js holds the
// expected lines, here every way must agree with the plain decode.
test('case file texts', () => {
  const file =
    process.env.BRENLOW_CASES_FILE ?? path.join(root, 'tests', 'cases', 'wrap_cases.tsv');
  const strict = new TextDecoder('utf-8', { fatal: true });
  let checked = 0;
  for (const line of fs.readFileSync(file, 'utf8').split('\n')) {
    if (line === '' || line.startsWith('#')) continue;
    const [name, width, field] = line.split('\t');
    const bytes = Buffer.from(
      field.replace(/\\(x[0-9A-Fa-f]{2}|u\{[0-9A-Fa-f]+\}|[\\tnr])/g, (all, e) => {
        if (e[0] === 'x') return String.fromCharCode(parseInt(e.slice(1), 16));
        if (e[0] === 'u')
          return Buffer.from(String.fromCodePoint(parseInt(e.slice(2), 16))).toString('latin1');
        return { '\\': '\\', t: '\t', n: '\n', r: '\r' }[e];
      }),
      'latin1',
    );
    let text;
    try {
      text = strict.decode(bytes);
    } catch {
      continue;
    }
    if (text.includes('\0')) continue;
    for (const [label, binding] of bindings)
      check(binding, text, Number(width), `${name} (${label})`);
    ++checked;
  }
  assert.ok(checked >= 30, `${checked} cases`);
});

// Pieces of text, picked at random; some recur, so that a line's bytes also
// occur before its place.
const PIECES = [
  'a',
  'to',
  'the',
  'word',
  'again',
  'wrapping',
  'antidisestablishmentarianism',
  'x-ray',
  'e-mail',
  '1,000.5',
  '(see)',
  '"quoted"',
  'café',
  'naïve',
  'Ünïcödé',
  'e\u0301\u0301',
  'Съешь',
  'ещё',
  'Ελληνικά',
  'עברית',
  'العربية',
  'हिन्दी',
  'क्षि',
  'ภาษาไทย',
  '日本語',
  'テキスト',
  '。',
  '、',
  '中文',
  '한국어',
  '😀',
  '👩‍👩‍👧',
  '🇯🇵',
  '👍🏽',
  '𝔘𝔫𝔦',
  '\u{20000}\u{20001}',
  '\u200b',
  '\u2060',
  '\ufeff',
  '\ufffd',
  '-',
  '—',
  '/',
];
const SPACES = [
  ' ',
  ' ',
  ' ',
  '  ',
  '   ',
  '\t',
  '\n',
  '\r\n',
  '\n\n',
  '\u00a0',
  '\u3000',
  '\u2003',
  '\u202f',
  '\u1680',
  '\u2028',
  '\u0085',
  '        ',
];

// Park and Miller's generator: the same texts for the same seed.
function random(seed) {
  let state = seed % 2147483647 || 1;
  return (n) => {
    state = (state * 48271) % 2147483647;
    return state % n;
  };
}

function randomText(pick) {
  const parts = [];
  const count = 1 + pick(40);
  if (pick(4) === 0) parts.push(SPACES[pick(SPACES.length)]);
  for (let i = 0; i < count; ++i) {
    const piece = PIECES[pick(PIECES.length)];
    parts.push(pick(6) === 0 ? piece.repeat(2 + pick(12)) : piece); // long runs: grapheme cuts
    if (pick(5) !== 0) parts.push(SPACES[pick(SPACES.length)]);
  }
  return parts.join('');
}

test('random texts at many widths', () => {
  const seed = Number(process.env.BRENLOW_SEED ?? 20261225);
  const pick = random(seed);
  const widths = [0, 1, 2, 3, 4, 5, 7, 10, 16, 25, 40, 80, 1000];
  let empty = 0;
  let astral = 0;
  for (let n = 0; n < 600; ++n) {
    const text = randomText(pick);
    for (const width of widths) {
      const where = `seed ${seed}, text ${n} ${JSON.stringify(text)}, width ${width}`;
      const want = decoded(Buffer.from(text), width);
      empty += want.filter((line) => line === '').length;
      astral += want.filter((line) => /[\u{10000}-\u{10ffff}]/u.test(line)).length;
      for (const [label, binding] of bindings) check(binding, text, width, `${where} (${label})`);
    }
  }
  // The texts reach what they are for.
  assert.ok(empty > 100, `${empty} empty lines`);
  assert.ok(astral > 100, `${astral} lines with surrogate pairs`);
});

// Strings of code points of every UTF-8 length, in runs of one kind and
// mixed, which the addon encodes eight code units at a time where it can.
test('code points of one to four bytes, in runs and mixed', () => {
  const pick = random(Number(process.env.BRENLOW_SEED ?? 20261225) + 1);
  const kinds = [
    [0x20, 0x7f],
    [0x80, 0x800],
    [0x800, 0xd800],
    [0xe000, 0x10000],
    [0x10000, 0x110000],
  ];
  const point = (kind) => {
    const [low, high] = kinds[kind];
    return String.fromCodePoint(low + pick(high - low));
  };
  for (let n = 0; n < 400; ++n) {
    let text = '';
    const length = pick(70);
    const mixed = pick(2) === 0;
    let kind = pick(kinds.length);
    for (let i = 0; i < length; ++i) {
      if (mixed || pick(12) === 0) kind = pick(kinds.length);
      text += pick(9) === 0 ? ' ' : point(kind);
    }
    for (const width of [3, 17, 1000]) {
      for (const [label, binding] of bindings)
        check(binding, text, width, `${JSON.stringify(text)} ${width} (${label})`);
    }
  }
});

test('a line whose bytes occur earlier, after white space that is part of no line', () => {
  for (const [text, width] of [
    ['ab ab ab', 2],
    ['ab\u00a0ab ab', 2],
    ['aaaa aaaa aaaa aaaa', 4],
    ['  x  x  x', 1],
    ['日本 日本\u3000日本', 6],
    ['😀😀 😀😀 😀', 4],
    ['a' + ' '.repeat(1000) + 'a', 3],
  ]) {
    for (const [label, binding] of bindings)
      check(binding, text, width, `${JSON.stringify(text)} ${width} (${label})`);
  }
});

test("slices and views are the caller's own", () => {
  const text = 'alpha beta gamma delta epsilon'.repeat(3);
  const data = Buffer.from(text);
  const views = installed.wrapBytes(data, 12);
  data[0] = 0x41; // views share the data's memory
  assert.equal(views[0].toString()[0], 'A');
  assert.deepStrictEqual(installed.wrap(text, 12), decoded(Buffer.from(text), 12));
});

test('long texts with U+FFFD, which is no lone surrogate', () => {
  for (const [label, binding] of bindings) {
    check(binding, 'ab \ufffd '.repeat(2000), 10, label);
    check(binding, '\ufffd'.repeat(5000), 7, label);
  }
});

test('more lines than the first array of places holds', () => {
  for (const [label, binding] of bindings) {
    check(binding, '日本語 '.repeat(3000), 3, label);
    check(binding, 'ab cd', 2, `${label}, after`);
  }
});

test('more lines than the places kept between calls', () => {
  const text = 'ab '.repeat(600000);
  for (const [label, binding] of bindings) {
    check(binding, text, 2, label);
    check(binding, 'ab cd', 2, `${label}, after`);
  }
});

// Each worker thread loads the package, and the addon with it, for itself:
// the threads wrap at once, each with its own buffers.
test('worker threads wrap at once, each with the same lines', async () => {
  const { Worker } = require('node:worker_threads');
  const text = randomText(random(7)).repeat(200);
  const want = installed.wrap(text, 9);
  const source = `
    const { parentPort, workerData } = require('node:worker_threads');
    const b = require(workerData.dir);
    let lines, bytes;
    for (let i = 0; i < 50; ++i) {
      lines = b.wrap(workerData.text, 9);
      bytes = b.wrapBytes(Buffer.from(workerData.text), 9).map(String);
    }
    parentPort.postMessage({ backend: b.backend, lines, bytes });`;
  const results = await Promise.all(
    [1, 2, 3].map(
      () =>
        new Promise((resolve, reject) => {
          const worker = new Worker(source, { eval: true, workerData: { dir: packageDir, text } });
          worker.once('message', resolve);
          worker.once('error', reject);
        }),
    ),
  );
  for (const result of results) {
    assert.equal(result.backend, installed.backend);
    assert.deepStrictEqual(result.lines, want);
    assert.deepStrictEqual(result.bytes, want);
  }
});

// Out of memory in the module: a call whose text finds no room in the
// module's memory is refused; a call whose lines find none traps after the
// library's notice, which the error carries, and the next call runs on a new
// instance. (An instance whose memory has grown large is let go after the
// call anyway.)
test('out of memory in the WebAssembly build', () => {
  const lines = core.wasmLines(simdModule, { view });
  const text = 'aa bb cc dd '.repeat(1000);
  const want = lines.wrap(text, 5);
  // Takes every block the memory can still give, from 1 GiB down to 8 bytes.
  const fill = (exports) => {
    for (let size = 2 ** 30; size >= 8; size /= 2) while (exports.brenlow_alloc(size) !== 0);
  };
  const failed = (error) => {
    assert.equal(error.code, 'ERR_MEMORY_ALLOCATION_FAILED', `${error}`);
    assert.match(error.message, /^brenlow_native_tools: memory allocation of [0-9]+ bytes failed$/);
    return true;
  };
  fill(lines.exports);
  assert.throws(() => lines.wrap(text + text, 5), (error) => {
    assert.equal(error.cause, undefined, 'refused before the call');
    return failed(error);
  });
  assert.deepStrictEqual(lines.wrap(text, 5), want);
  const full = lines.exports;
  fill(full);
  assert.throws(() => lines.wrap(text, 5), (error) => {
    assert.ok(error.cause instanceof WebAssembly.RuntimeError, `${error.cause}: the trap is the cause`);
    return failed(error);
  });
  assert.deepStrictEqual(lines.wrap(text, 5), want);
  assert.notEqual(lines.exports, full, 'a new instance');
});

// A memory never shrinks: an instance whose memory a large text grew is let
// go after the call, and the next call has a new one.
test('the WebAssembly build lets a large memory go', () => {
  const lines = core.wasmLines(simdModule, { view });
  const first = lines.exports;
  const text = 'aa bb '.repeat(4 << 20);
  assert.deepStrictEqual(lines.wrap(text, 1000), installed.wrap(text, 1000));
  const next = lines.exports;
  assert.notEqual(next, first, 'a new instance');
  assert.ok(next.memory.buffer.byteLength < 64 << 20, `${next.memory.buffer.byteLength} bytes`);
  assert.deepStrictEqual(lines.wrap('aa bb cc', 5), ['aa', 'bb cc']);
});
