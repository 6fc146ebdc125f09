// The wasm32 module's heap on its own, through brenlow_alloc and
// brenlow_free, then under a loop of a million calls of wrap and wrap_free:
//
//   node tests/wasm/heap.test.js MODULE.wasm
'use strict';

const assert = require('node:assert/strict');
const {test} = require('node:test');

const {load} = require('./module.js');
const texts = require('./texts.js');

const file = process.argv[2];

function pattern(id, i) {
  return (id * 131 + i) & 0xff;
}

test('blocks are 8-byte aligned, apart and kept intact, and all come back', () => {
  const instance = load(file);
  const {brenlow_alloc: alloc, brenlow_free: release} = instance.exports;
  const rng = texts.random(7);
  const live = new Map();  // pointer -> [id, size]
  let liveBytes = 0;
  let peak = 0;
  const check = (pointer) => {
    const [id, size] = live.get(pointer);
    const memory = instance.bytes();
    for (let i = 0; i < size; ++i) {
      if (memory[pointer + i] !== pattern(id, i))
        assert.fail(`block ${id} of ${size} bytes at ${pointer} changed at byte ${i}`);
    }
  };
  for (let id = 0; id < 20000; ++id) {
    if (live.size > 0 && rng() < 0.45) {
      const pointer = rng.pick([...live.keys()].slice(-64));
      check(pointer);
      liveBytes -= live.get(pointer)[1];
      live.delete(pointer);
      release(pointer);
      continue;
    }
    const size = rng() < 0.8 ? rng.below(300) : rng() < 0.9 ? rng.below(20000) : rng.below(400000);
    const pointer = alloc(size);
    assert.notEqual(pointer, 0);
    assert.equal(pointer % 8, 0, `block of ${size} bytes at ${pointer}`);
    assert.ok(!live.has(pointer), `block at ${pointer} handed out twice`);
    const memory = instance.bytes();
    for (let i = 0; i < size; ++i) memory[pointer + i] = pattern(id, i);
    live.set(pointer, [id, size]);
    liveBytes += size;
    peak = Math.max(peak, liveBytes);
  }
  for (const pointer of live.keys()) {
    check(pointer);
    release(pointer);
  }
  // Every block given back merged into one: a block as large as all the
  // blocks that were ever in use at once fits without growing the memory.
  const before = instance.exports.memory.buffer.byteLength;
  const whole = alloc(peak);
  assert.notEqual(whole, 0);
  assert.equal(instance.exports.memory.buffer.byteLength, before);
  release(whole);
});

test('a block given back is handed out again', () => {
  const instance = load(file);
  const {brenlow_alloc: alloc, brenlow_free: release} = instance.exports;
  for (const size of [0, 1, 8, 13, 100, 255, 256, 257, 4096, 100000, 3000000]) {
    const first = alloc(size);
    release(first);
    assert.equal(alloc(size), first, `${size} bytes`);
    release(first);
  }
});

test('freeing a block twice traps', () => {
  const instance = load(file);
  const block = instance.exports.brenlow_alloc(40);
  instance.exports.brenlow_free(block);
  assert.throws(() => instance.exports.brenlow_free(block), WebAssembly.RuntimeError);
});

test('a million calls of wrap and wrap_free do not grow the memory', () => {
  const instance = load(file);
  const rng = texts.random(11);
  const placed = [];
  for (let i = 0; i < 16; ++i) {
    placed.push([instance.place(Buffer.from(texts.text(rng, 20 + rng.below(400)))),
                 1 + rng.below(100)]);
  }
  const {wrap, wrap_free: wrapFree} = instance.exports;
  const round = (calls) => {
    for (let i = 0; i < calls; ++i) {
      const [text, width] = placed[i % placed.length];
      const record = wrap(text, width + (i >> 4) % 8);
      assert.notEqual(record, 0);
      wrapFree(record);
    }
  };
  round(128);
  const before = instance.exports.memory.buffer.byteLength;
  round(1000000);
  assert.equal(instance.exports.memory.buffer.byteLength, before);
});
