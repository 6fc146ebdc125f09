// The shared case file through a wasm32 module, as the C host runs it:
//
//   node --test tests/wasm/cases.test.js MODULE.wasm CASES.tsv
//
// Each case through `wrap`, the record read from the module's memory.
'use strict';

const assert = require('node:assert/strict');
const {test} = require('node:test');

const {readCases} = require('./case_file.js');
const {load} = require('./module.js');

const [moduleFile, casesFile] = process.argv.slice(2);
const instance = load(moduleFile);
const cases = readCases(casesFile);

test('the case file has cases', () => {
  assert.ok(cases.length >= 50, `${cases.length} cases`);
});

for (const c of cases) {
  test(c.name, () => {
    assert.deepEqual(instance.wrap(c.text, c.width), c.expected);
  });
}

test('a text that runs past the end of the memory traps', () => {
  const memory = instance.bytes();
  const at = memory.length - 5;
  memory.set(Buffer.from('aa bb'), at);
  assert.throws(() => instance.exports.wrap(at, 10), WebAssembly.RuntimeError);
  assert.equal(instance.reports.length, 0);
});
