// The shared case file through a wasm32 module, as the C host runs it:
//
//   node --test tests/wasm/cases.test.js MODULE.wasm CASES.tsv
//
// Each case through `wrap` (the record read from the module's memory) and
// through `brenlow_spans`, in bytes and in UTF-16 code units, which must
// give the same lines.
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
    const got = instance.wrap(c.text, c.width);
    assert.deepEqual(got, c.expected);
    // The spans take the text before its first NUL, which must be
    // well-formed UTF-8; they give the same lines.
    const nul = c.text.indexOf(0);
    const text = nul < 0 ? c.text : c.text.subarray(0, nul);
    const spans = instance.spans(text, c.width, false);
    if (c.expected === null) {
      assert.equal(spans, null);
      return;
    }
    assert.deepEqual(spans.map(([offset, length]) => text.subarray(offset, offset + length)),
                     c.expected);
    const string = text.toString();
    assert.deepEqual(instance.spans(text, c.width, true).map(
                         ([offset, length]) => string.slice(offset, offset + length)),
                     c.expected.map(String));
  });
}

test('spans refuse a NUL inside the text and ill-formed bytes', () => {
  assert.equal(instance.spans(Buffer.from('ab\0cd'), 10, false), null);
  assert.equal(instance.spans(Buffer.from([0x61, 0xc3]), 10, true), null);
  assert.equal(instance.reports.length, 0);
});

test('spans trap on a text that runs past the memory', () => {
  const text = instance.place(Buffer.from('aa bb'));
  const spans = instance.exports.brenlow_spans;
  assert.throws(() => spans(text, 0xffffffff, 10, 0), WebAssembly.RuntimeError);
  assert.throws(() => spans(text, instance.exports.memory.buffer.byteLength, 10, 0),
                WebAssembly.RuntimeError);
});
