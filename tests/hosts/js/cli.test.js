'use strict';
// brenlow-wrap, the installed package's command, run as a process from the
// project's node_modules/.bin, on what the table that all three programs of
// the name run (tests/cases/cli_cases.tsv, through tests/cli/run_cases.py)
// does not hold.
//
//   NODE_PATH=build/node-demo/node_modules node --test tests/hosts/js/cli.test.js

const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test } = require('node:test');

const packageDir = path.dirname(require.resolve('brenlow_native_tools'));
const modules = path.dirname(packageDir);
const command = path.join(
  modules,
  '.bin',
  process.platform === 'win32' ? 'brenlow-wrap.cmd' : 'brenlow-wrap',
);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'brenlow-wrap-'));
process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));

function run(args, input) {
  return spawnSync(command, args, { cwd: work, input: Buffer.from(input) });
}

test('a record longer than a read', () => {
  const long = 'word '.repeat(40000); // 200 000 bytes, several reads
  const result = run(['-w', '12'], `${long}\n${long}`);
  assert.equal(result.status, 0, result.stderr.toString());
  assert.equal(result.stdout.toString(), 'word word\n'.repeat(20000).repeat(2));
});
