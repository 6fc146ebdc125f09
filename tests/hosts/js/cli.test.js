'use strict';
// brenlow-wrap, the installed package's command, run as a process from the
// project's node_modules/.bin, case by case: input, arguments, what it must
// write to standard output and standard error, and its exit status.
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
const { version } = require('brenlow_native_tools');

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'brenlow-wrap-'));
process.on('exit', () => fs.rmSync(work, { recursive: true, force: true }));
const file = (name, content) => {
  fs.writeFileSync(path.join(work, name), content);
  return name;
};
const one = file('one.txt', 'aa bb cc dd\n');
const two = file('two.txt', 'ee ff\n\ngg');
// Bytes: strings as UTF-8, numbers as single bytes.
const bytes = (...parts) =>
  Buffer.concat(
    parts.map((part) => (typeof part === 'number' ? Buffer.of(part) : Buffer.from(part))),
  );
const bad = file('bad.txt', bytes('fine\nstill fine\ncaf', 0xe9, ' au lait\n'));
const crlf = file('crlf.txt', 'aa bb\r\ncc\r\n');

const USAGE =
  /^Usage: brenlow-wrap \[-w WIDTH \| --width WIDTH \| --width=WIDTH\] \[--whole\] \[-0 \| --null\] \[--help\] \[--version\] \[FILE\.\.\.\]\n.*-w, --width WIDTH.*--whole.*-0, --null.*--help.*--version/s;
const USAGE_LINE =
  'Usage: brenlow-wrap [-w WIDTH | --width WIDTH | --width=WIDTH] [--whole] [-0 | --null] ' +
  '[--help] [--version] [FILE...]\n';
const SENTENCE = 'The quick brown fox jumps over the lazy dog';

// [name, arguments, standard input (a string, as UTF-8, or bytes), standard
// output, standard error (a string, or a pattern), exit status]
// prettier-ignore
const cases = [
  ['default width 80', [], `${SENTENCE} ${SENTENCE}\n`,
    'The quick brown fox jumps over the lazy dog The quick brown fox jumps over the\nlazy dog\n', '', 0],
  ['-w', ['-w', '10'], SENTENCE, 'The quick\nbrown fox\njumps\nover the\nlazy dog\n', '', 0],
  ['--width N', ['--width', '5'], 'aa bb cc', 'aa\nbb cc\n', '', 0],
  ['--width=N', ['--width=5'], 'aa bb cc', 'aa\nbb cc\n', '', 0],
  ['the last width counts', ['-w', '2', '--width=5'], 'aa bb cc', 'aa\nbb cc\n', '', 0],
  ['widest width', ['-w', '4294967295'], 'aa bb cc', 'aa bb cc\n', '', 0],
  ['width 0: grapheme pieces, empty lines where nothing fits', ['-w', '0'], 'ab c', '\n\na\nb\n \nc\n', '', 0],
  ['empty input', [], '', '', '', 0],
  ['each line a text, blank ones kept', ['-w', '5'], 'aa bb cc\n\n   \nlast', 'aa\nbb cc\n\n\nlast\n', '', 0],
  ['an empty first line from the library', ['-w', '4'], 'abcdefghij klm\n', '\nabcd\nefgh\nij k\nlm\n', '', 0],
  ['CR before LF is trimmed', ['-w', '5', crlf], '', 'aa bb\ncc\n', '', 0],
  ['multibyte lines', ['-w', '6'], '日本語\n', '日本\n語\n', '', 0],
  ['files in order, - for standard input', ['-w', '5', one, '-', two], 'in\n', 'aa\nbb\ncc dd\nin\nee ff\n\ngg\n', '', 0],
  ['--whole: line feeds are ordinary', ['--whole', '-w', '20', two], '', 'ee ff\n\ngg\n', '', 0],
  ['--whole: each file one text', ['--whole', '-w', '5', one, two], '', 'aa\nbb\ncc dd\nee\nff\n\ng\ng\n', '', 0],
  ['--whole: nothing for white space', ['--whole'], ' \n \n', '', '', 0],
  ['-0 in and out', ['-0', '-w', '5'], 'aa bb cc\0\0dd\nee\0', 'aa\0bb cc\0\0dd\nee\0', '', 0],
  ['--null', ['--null', '-w', '5'], 'aa bb cc', 'aa\0bb cc\0', '', 0],
  ['-0 --whole: a NUL after each line', ['-0', '--whole', '-w', '5'], 'aa bb cc\0', 'aa\0bb cc\0', '', 0],
  ['-- ends the options', ['-w', '5', '--', one], '', 'aa\nbb\ncc dd\n', '', 0],
  // Errors in the input: what comes before the record is written.
  ['ill-formed UTF-8', ['-w', '20', bad], '', 'fine\nstill fine\n',
    'brenlow-wrap: bad.txt:3: ill-formed UTF-8 at byte 19\n', 1],
  ['ill-formed UTF-8 on standard input', [], bytes('ok\nab ', 0xff, ' cd\nnext\n'), 'ok\n',
    'brenlow-wrap: standard input:2: ill-formed UTF-8 at byte 6\n', 1],
  ['a torn character at the end of a line', [], bytes('ab\n日本', 0xe8, 0xaa, '\nnext\n'), 'ab\n',
    'brenlow-wrap: standard input:2: ill-formed UTF-8 at byte 9\n', 1],
  ['--whole: ill-formed UTF-8 is on line 1', ['--whole'], bytes('ok\nab ', 0xff, ' cd\n'), '',
    'brenlow-wrap: standard input:1: ill-formed UTF-8 at byte 6\n', 1],
  ['NUL in a line', [], 'ab\ncd\0ef\n', 'ab\n', 'brenlow-wrap: standard input:2: NUL byte at byte 5\n', 1],
  ['NUL in a --whole text', ['--whole'], 'ab\ncd\0ef\n', '', 'brenlow-wrap: standard input:1: NUL byte at byte 5\n', 1],
  ['ill-formed UTF-8 before a NUL', [], bytes('a', 0xff, 0), '', 'brenlow-wrap: standard input:1: ill-formed UTF-8 at byte 1\n', 1],
  ['a file that cannot be opened', ['-w', '5', 'missing.txt', one], '', 'aa\nbb\ncc dd\n',
    'brenlow-wrap: missing.txt: No such file or directory\n', 1],
  ['a folder', ['.'], '', '', 'brenlow-wrap: .: Is a directory\n', 1],
  // The command line.
  ['--help', ['--help'], '', USAGE, '', 0],
  ['--version', ['--version'], '', `brenlow-wrap ${version}\n`, '', 0],
  ['unknown option', ['--wide'], '', '', /^brenlow-wrap: unknown option '--wide'\nUsage: [^\n]*\n$/, 2],
  ['a width joined to -w is no option', ['-w10'], '', '', /^brenlow-wrap: unknown option '-w10'\nUsage: /, 2],
  ['width not a number', ['-w', 'x'], '', '', "brenlow-wrap: invalid width 'x' (a whole number from 0 to 4294967295)\n" + USAGE_LINE, 2],
  ['negative width', ['--width=-1'], '', '', /^brenlow-wrap: invalid width '-1' .*\nUsage: /, 2],
  ['width too large', ['-w', '4294967296'], '', '', /^brenlow-wrap: invalid width '4294967296' .*\nUsage: /, 2],
  ['width missing', ['-w'], '', '', /^brenlow-wrap: option '-w' needs a width\nUsage: /, 2],
  ['--help first ends the parsing', ['--help', '--wide'], '', USAGE, '', 0],
];

function run(args, input, stdout = 'pipe') {
  return spawnSync(command, args, {
    cwd: work,
    input: Buffer.from(input),
    stdio: ['pipe', stdout, 'pipe'],
  });
}

for (const [name, args, input, stdout, stderr, status] of cases) {
  test(name, () => {
    const result = run(args, input);
    assert.equal(result.error, undefined);
    const out = result.stdout.toString('utf8');
    const err = result.stderr.toString('utf8');
    if (stdout instanceof RegExp) assert.match(out, stdout);
    else assert.equal(out, stdout);
    if (stderr instanceof RegExp) assert.match(err, stderr);
    else assert.equal(err, stderr);
    assert.equal(result.status, status, err);
  });
}

test('a write error is an error', { skip: !fs.existsSync('/dev/full') }, () => {
  const full = fs.openSync('/dev/full', 'w');
  try {
    const result = run(['-w', '5'], 'aa bb cc\n', full);
    assert.match(
      result.stderr.toString(),
      /^brenlow-wrap: write error: No space left on device\n$/,
    );
    assert.equal(result.status, 1);
  } finally {
    fs.closeSync(full);
  }
});

test(
  'the lines of what has come are written before the input ends',
  { timeout: 30000 },
  async () => {
    const { spawn } = require('node:child_process');
    const child = spawn(command, ['-w', '5'], { stdio: ['pipe', 'pipe', 'inherit'] });
    let got = '';
    const first = new Promise((resolve) => {
      child.stdout.on('data', (chunk) => {
        got += chunk;
        if (got === 'aa\nbb\ncc dd\n') resolve();
      });
    });
    child.stdin.write('aa bb cc dd\n'); // and the input stays open
    await first;
    child.stdin.end('ee\n');
    const status = await new Promise((resolve) => child.on('close', resolve));
    assert.equal(got, 'aa\nbb\ncc dd\nee\n');
    assert.equal(status, 0);
  },
);

test('a record longer than a read', () => {
  const long = 'word '.repeat(40000); // 200 000 bytes, several reads
  const result = run(['-w', '12'], `${long}\n${long}`);
  assert.equal(result.status, 0, result.stderr.toString());
  assert.equal(result.stdout.toString(), 'word word\n'.repeat(20000).repeat(2));
});

test('a closed pipe is a write error', () => {
  const big = file('big.txt', 'line of many\n'.repeat(400000));
  const result = spawnSync('bash', ['-c', 'set -o pipefail; "$0" "$1" | head -1', command, big], {
    cwd: work,
  });
  assert.equal(result.stdout.toString(), 'line of many\n');
  assert.equal(result.stderr.toString(), 'brenlow-wrap: write error: Broken pipe\n');
  assert.equal(result.status, 1);
});
