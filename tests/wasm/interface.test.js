// The wasm32 modules' interface as docs/wasm.md gives it: one import, the
// exports, the record's 12-byte layout, and SIMD128 instructions in the
// SIMD module alone (the scalar one must load where SIMD128 is missing),
// and no other instruction newer than the first release of WebAssembly:
//
//   node tests/wasm/interface.test.js SIMD.wasm SCALAR.wasm LLVM_OBJDUMP
'use strict';

const assert = require('node:assert/strict');
const {spawnSync} = require('node:child_process');
const {test} = require('node:test');

const {load} = require('./module.js');

const [simdFile, scalarFile, objdump] = process.argv.slice(2);

for (const file of [simdFile, scalarFile]) {
  test(`${file}: one import, and the exports hosts use`, () => {
    const {module} = load(file);
    assert.deepEqual(WebAssembly.Module.imports(module),
                     [{module: 'env', name: 'brenlow_report', kind: 'function'}]);
    assert.deepEqual(WebAssembly.Module.exports(module).map(({name, kind}) => `${kind} ${name}`).sort(),
                     ['function brenlow_alloc', 'function brenlow_free', 'function wrap',
                      'function wrap_free', 'memory memory']);
  });

  test(`${file}: the record is lines at 0, count at 4, capacity at 8`, () => {
    const instance = load(file);
    const text = instance.place(Buffer.from('aa bb cc dd'));
    const record = instance.exports.wrap(text, 5);
    const words = instance.words();
    assert.equal(record % 4, 0);
    assert.deepEqual([words[record / 4 + 1], words[record / 4 + 2]], [3, 3]);
    const memory = instance.bytes();
    const lines = [0, 1, 2].map((i) => {
      const start = words[words[record / 4] / 4 + i];
      return Buffer.from(memory.subarray(start, memory.indexOf(0, start))).toString();
    });
    assert.deepEqual(lines, ['aa', 'bb', 'cc dd']);
    instance.exports.wrap_free(record);
    assert.equal(instance.exports.wrap(0, 5), 0);
  });
}

function disassembly(file) {
  const run = spawnSync(objdump, ['-d', file], {encoding: 'utf8', maxBuffer: 1 << 28});
  assert.equal(run.status, 0, run.stderr);
  assert.match(run.stdout, /i32\.load/);
  return run.stdout.split('\n');
}
const count = (lines, pattern) => lines.filter((line) => pattern.test(line)).length;
const kSimd = /\b(v128|[iuf](8x16|16x8|32x4|64x2))\./;
// What engines gained after the first release of WebAssembly besides
// SIMD128: sign extension, bulk memory, saturating truncation.
const kLater = /\b(i(32|64)\.extend(8|16|32)_s|memory\.(copy|fill|init)|i(32|64)\.trunc_sat)/;

test('SIMD128 instructions in the SIMD module only, and nothing else new', () => {
  const simd = disassembly(simdFile);
  const scalar = disassembly(scalarFile);
  assert.ok(count(simd, kSimd) > 100);
  assert.equal(count(scalar, kSimd), 0);
  assert.equal(count(simd, kLater), 0);
  assert.equal(count(scalar, kLater), 0);
});
