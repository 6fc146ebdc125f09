// examples/wasm/wrap.mjs, the module called with no package, on the text
// docs/wasm.md shows and on the README's example:
//
//   node tests/wasm/example.test.js MODULE.wasm
'use strict';

const assert = require('node:assert/strict');
const {spawnSync} = require('node:child_process');
const path = require('node:path');
const {test} = require('node:test');

const example = path.resolve(__dirname, '..', '..', 'examples', 'wasm', 'wrap.mjs');

const kCases = [
  ['24', 'The quick brown fox jumps over the lazy dog.',
   ['«The quick brown fox»', '«jumps over the lazy dog.»']],
  ['24', 'The quick brown fox jumps over the lazy dog. 日本語のテキストも、正しく折り返されます。',
   ['«The quick brown fox»', '«jumps over the lazy»', '«dog. 日本語のテキ»', '«ストも、正しく折»',
    '«り返されます。»']],
];

for (const [width, text, lines] of kCases) {
  test(`${JSON.stringify(text)} at width ${width}`, () => {
    const result = spawnSync(process.execPath, [example, process.argv[2], width, text],
                             {encoding: 'utf8'});
    assert.equal(result.status, 0, result.stderr);
    assert.equal(result.stdout,
                 [`${lines.length} lines at width ${width}`, ...lines, ''].join('\n'));
  });
}
