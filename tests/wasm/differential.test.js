// The wasm32 modules against the native library on random texts of many
// scripts (texts.js), at a width for each text and at every width around
// each of its lines' lengths, where a cut moves:
//
//   node tests/wasm/differential.test.js NATIVE_LINES MODULE.wasm...
//
// NATIVE_LINES is the helper that wraps with the native library
// (native_lines.c). Every module must give the native lines through `wrap`.
// BRENLOW_WASM_SEED picks other texts (the default is fixed).
'use strict';

const assert = require('node:assert/strict');
const {spawnSync} = require('node:child_process');
const path = require('node:path');
const {test} = require('node:test');

const {load} = require('./module.js');
const texts = require('./texts.js');

const [helper, ...moduleFiles] = process.argv.slice(2);
const seed = Number(process.env.BRENLOW_WASM_SEED ?? 20270104);
const kTexts = 400;

// The texts, mostly short, some long enough for the paths that look back
// from a line's limit and for the windows of prose; and their widths.
function requests() {
  const rng = texts.random(seed);
  const reference = load(moduleFiles[0]);
  const out = [];
  for (let i = 0; i < kTexts; ++i) {
    const size = rng() < 0.1 ? 4000 + rng.below(16000) : rng.below(1500);
    const string = texts.text(rng, size);
    const bytes = Buffer.from(string);
    const base = rng() < 0.2 ? 1 + rng.below(12) : rng() < 0.8 ? 10 + rng.below(120) : 1000;
    const widths = new Set([base]);
    for (const line of reference.wrap(bytes, base)) {
      for (const width of [line.length - 1, line.length, line.length + 1])
        if (width >= 0) widths.add(width);
    }
    for (const width of widths) out.push({index: i, string, bytes, width});
  }
  return out;
}

// The native lines of every request, from one run of the helper.
function nativeLines(all) {
  const input = [];
  for (const {bytes, width} of all) {
    const head = Buffer.alloc(8);
    head.writeUInt32LE(width, 0);
    head.writeUInt32LE(bytes.length, 4);
    input.push(head, bytes);
  }
  const run = spawnSync(helper, {input: Buffer.concat(input), maxBuffer: 1 << 30});
  assert.equal(run.status, 0, `${path.basename(helper)}: ${run.stderr}`);
  const out = run.stdout;
  let at = 0;
  return all.map(() => {
    const count = out.readUInt32LE(at);
    at += 4;
    if (count === 0xffffffff) return null;
    const lines = [];
    for (let i = 0; i < count; ++i) {
      const length = out.readUInt32LE(at);
      lines.push(out.subarray(at + 4, at + 4 + length));
      at += 4 + length;
    }
    return lines;
  });
}

function sameLines(got, want, same) {
  return got !== null && got.length === want.length && got.every((line, i) => same(line, want[i]));
}

const all = requests();
const expected = nativeLines(all);

test('the texts cover many widths', () => {
  assert.ok(all.length > 4 * kTexts, `${all.length} requests`);
  assert.ok(expected.every((lines) => lines !== null));
});

for (const file of moduleFiles) {
  test(`${path.basename(file)} gives the native lines`, () => {
    const instance = load(file);
    all.forEach((request, i) => {
      const where = `seed ${seed}, text ${request.index} at width ${request.width}: ` +
                    JSON.stringify(request.string);
      const lines = instance.wrap(request.bytes, request.width);
      // Compared line by line first: deepEqual only for the message.
      if (!sameLines(lines, expected[i], (a, b) => a.equals(b)))
        assert.deepEqual(lines, expected[i], where);
    });
  });
}
