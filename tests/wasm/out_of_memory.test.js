// The wasm32 module out of memory: its memory grown to what the engine
// allows and filled with blocks of the host's, a call that needs more hands
// the library's notice to the import and traps; it never returns a record.
//
//   node tests/wasm/out_of_memory.test.js MODULE.wasm
'use strict';

const assert = require('node:assert/strict');
const {test} = require('node:test');

const {load} = require('./module.js');

// An instance with `bytes` placed, and then no memory left for anything
// (brenlow_alloc answers 0 instead of trapping).
function exhausted(bytes) {
  const instance = load(process.argv[2]);
  const text = instance.place(bytes);
  for (let size = 1 << 30; size >= 8; size >>>= 1) {
    while (instance.exports.brenlow_alloc(size) !== 0);
  }
  assert.ok(instance.exports.memory.buffer.byteLength >= 1 << 30);
  assert.deepEqual(instance.reports, []);
  return {instance, text};
}

const kNotice = /^memory allocation of [1-9][0-9]* bytes failed\n$/;
const words = Buffer.from('aa bb cc dd '.repeat(2000));

test('wrap gives the notice and traps', () => {
  const {instance, text} = exhausted(words);
  assert.throws(() => instance.exports.wrap(text, 5), WebAssembly.RuntimeError);
  assert.equal(instance.reports.length, 1);
  assert.match(instance.reports[0], kNotice);
});

test('ill-formed text is refused before anything is allocated', () => {
  const {instance, text} = exhausted(Buffer.from([0x61, 0x20, 0xe2, 0x82]));
  assert.equal(instance.exports.wrap(text, 5), 0);
  assert.deepEqual(instance.reports, []);
});
