// examples/wasm/wrap.mjs, the module called with no package, as
// docs/wasm.md shows it, on the README's example text.
//
//   node tests/wasm/example.test.js MODULE.wasm
'use strict';

const assert = require('node:assert/strict');
const {spawnSync} = require('node:child_process');
const path = require('node:path');
const {test} = require('node:test');

const example = path.resolve(__dirname, '..', '..', 'examples', 'wasm', 'wrap.mjs');
const run = (...args) =>
  spawnSync(process.execPath, [example, process.argv[2], ...args], {encoding: 'utf8'});

test('wraps the README example', () => {
  const result = run('24', 'The quick brown fox jumps over the lazy dog. ' +
                               '日本語のテキストも、正しく折り返されます。');
  assert.equal(result.status, 0, result.stderr);
  assert.equal(result.stdout, ['5 lines at width 24', '«The quick brown fox»',
                               '«jumps over the lazy»', '«dog. 日本語のテキ»',
                               '«ストも、正しく折»', '«り返されます。»', ''].join('\n'));
});

