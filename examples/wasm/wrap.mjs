// Calls the WebAssembly module directly, with no package: wraps TEXT at
// WIDTH bytes and prints each line between « and ».
//
//   node examples/wasm/wrap.mjs build/wasm/brenlow_native_tools.wasm 24 "some text"
import fs from 'node:fs';

const [file, width, text] = process.argv.slice(2);
const {instance} = await WebAssembly.instantiate(fs.readFileSync(file), {
  env: {
    // The out-of-memory notice, just before the call traps.
    brenlow_report(pointer, length) {
      const notice = new Uint8Array(instance.exports.memory.buffer, pointer, length);
      process.stderr.write(new TextDecoder().decode(notice));
    },
  },
});
const {memory, brenlow_alloc, brenlow_free, wrap, wrap_free} = instance.exports;

// The text, NUL-terminated, in a block of the module's memory.
const utf8 = new TextEncoder().encode(text);
const pointer = brenlow_alloc(utf8.length + 1);
if (pointer === 0) throw new RangeError('the module has no memory left for the text');
new Uint8Array(memory.buffer).set(utf8, pointer);
new Uint8Array(memory.buffer)[pointer + utf8.length] = 0;

const record = wrap(pointer, Number(width) >>> 0);
brenlow_free(pointer);
if (record === 0) throw new TypeError('the text is not well-formed UTF-8');
// The record on wasm32: lines at 0, count at 4, capacity at 8, 32-bit each.
// Views are taken after the call: the memory may have grown.
const words = new Uint32Array(memory.buffer);
const bytes = new Uint8Array(memory.buffer);
const [lines, count] = [words[record / 4], words[record / 4 + 1]];
console.log(`${count} lines at width ${width}`);
for (let i = 0; i < count; ++i) {
  const start = words[lines / 4 + i];
  console.log(`«${new TextDecoder().decode(bytes.subarray(start, bytes.indexOf(0, start)))}»`);
}
wrap_free(record);
