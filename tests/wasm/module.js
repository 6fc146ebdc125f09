// Loads a build of the wasm32 module for the tests and the benchmark, and
// calls it as a host does: the text in a block of the module's heap, the
// record read back from its memory.
'use strict';

const fs = require('node:fs');

// An instance of the module at `file`. Each notice the module hands to its
// import is kept, decoded, in `reports`.
function load(file) {
  const reports = [];
  let memory = null;
  const imports = {
    env: {
      brenlow_report(pointer, length) {
        reports.push(Buffer.from(memory.buffer, pointer, length).toString('latin1'));
      },
    },
  };
  const module = new WebAssembly.Module(fs.readFileSync(file));
  const instance = new WebAssembly.Instance(module, imports);
  memory = instance.exports.memory;
  return new Instance(module, instance, reports);
}

class Instance {
  constructor(module, instance, reports) {
    this.module = module;
    this.exports = instance.exports;
    this.reports = reports;
  }

  // Views of the memory as it is now: the memory may grow at any call.
  bytes() {
    return new Uint8Array(this.exports.memory.buffer);
  }
  words() {
    return new Uint32Array(this.exports.memory.buffer);
  }

  // A block holding `bytes` and a NUL after them.
  place(bytes) {
    const pointer = this.exports.brenlow_alloc(bytes.length + 1);
    if (pointer === 0) throw new Error('the module has no memory left for the text');
    const memory = this.bytes();
    memory.set(bytes, pointer);
    memory[pointer + bytes.length] = 0;
    return pointer;
  }

  // `wrap` on `bytes` (a Buffer or Uint8Array, read up to its first NUL):
  // null, or the lines as Buffers, each copied out of its block.
  wrap(bytes, width) {
    const text = this.place(bytes);
    try {
      const record = this.exports.wrap(text, width);
      if (record === 0) return null;
      try {
        return this.readRecord(record);
      } finally {
        this.exports.wrap_free(record);
      }
    } finally {
      this.exports.brenlow_free(text);
    }
  }

  // The lines of the record at `record`: lines at 0, count at 4, capacity
  // at 8, 32-bit each; each line NUL-terminated.
  readRecord(record) {
    const words = this.words();
    const array = words[record / 4];
    const count = words[record / 4 + 1];
    const capacity = words[record / 4 + 2];
    if (capacity !== count) throw new Error(`capacity ${capacity} is not count ${count}`);
    const memory = this.bytes();
    const lines = [];
    for (let i = 0; i < count; ++i) {
      const start = words[array / 4 + i];
      const end = memory.indexOf(0, start);
      lines.push(Buffer.from(memory.subarray(start, end)));
    }
    return lines;
  }
}

module.exports = {load};
