'use strict';
// Checks that the installed Node.js package leaks no memory: after a
// warm-up, many calls of wrap and wrapBytes (and of the error paths) leave
// the resident set size flat within a bound, with whichever build the
// package wraps (BRENLOW_NATIVE_TOOLS_BACKEND=wasm for the WebAssembly one
// where it has its addon). Then it shows that the check
// would see a leak: calls that never release their record must cross the
// same bound. The numbers are the same for every host's leak check.
//
//   node --expose-gc --max-semi-space-size=1 tests/hosts/js/leak_check.js
//
// with brenlow_native_tools resolvable (NODE_PATH). V8 grows its young
// generation in steps of several MiB while a program makes many short-lived
// objects; --max-semi-space-size=1 holds it still, so that what the resident
// set shows is what stays behind.

const fs = require('node:fs');
const path = require('node:path');

const binding = require('brenlow_native_tools');

const TEXT =
  'The quick brown fox jumps over the lazy dog, twice. 日本語のテキストも、' +
  '正しく折り返されます。 Ünïcödé façade — naïve café; 👩‍👩‍👧 family, 🇯🇵 flag. ' +
  'Съешь же ещё этих мягких французских булок. काचं शक्नोम्यत्तुम् । ';
const WIDTH = 24;
const WARM_UP = 10000; // iterations before the baseline
const ROUNDS = 8; // measured rounds after it ...
const PER_ROUND = 5000; // ... of this many iterations
const BOUND = 4 << 20; // bytes the resident set may grow by
const LEAK_STEP = 1000; // iterations between readings while leaking on purpose

const DATA = Buffer.from(TEXT, 'utf8');
const MALFORMED = Buffer.concat([DATA.subarray(0, 40), Buffer.from([0xc0, 0xaf]), DATA.subarray(40)]);

if (typeof global.gc !== 'function') throw new Error('run with node --expose-gc');

function resident() {
  global.gc();
  return process.memoryUsage().rss;
}

function expectThrow(action) {
  try {
    action();
  } catch {
    return;
  }
  throw new Error('expected an exception');
}

function iteration(i) {
  binding.wrap(TEXT, WIDTH);
  binding.wrapBytes(DATA, WIDTH);
  if (i % 8 === 0) {
    expectThrow(() => binding.wrapBytes(MALFORMED, WIDTH));
    expectThrow(() => binding.wrap(TEXT + '\0', WIDTH));
  }
}

// The library's wrap, as the package's WebAssembly module exports it,
// called without wrap_free.
function leakingCall() {
  const packageDir = path.dirname(require.resolve('brenlow_native_tools'));
  const file = path.join(packageDir, 'lib', 'wasm', 'brenlow_native_tools.wasm');
  const { exports } = new WebAssembly.Instance(new WebAssembly.Module(fs.readFileSync(file)), {
    env: { brenlow_report() {} },
  });
  const text = exports.brenlow_alloc(DATA.length + 1) >>> 0;
  new Uint8Array(exports.memory.buffer).set([...DATA, 0], text);
  return () => exports.wrap(text, WIDTH);
}

const kib = (bytes) => Math.round(bytes / 1024);

function main() {
  const lines = binding.wrap(TEXT, WIDTH).length;
  for (let i = 0; i < WARM_UP; ++i) iteration(i);
  const baseline = resident();
  const readings = [];
  for (let round = 0; round < ROUNDS; ++round) {
    for (let i = 0; i < PER_ROUND; ++i) iteration(i);
    readings.push(resident() - baseline);
  }
  const calls = ROUNDS * PER_ROUND * 2;
  const growth = Math.max(...readings);
  console.log(
    `${DATA.length}-byte text, ${lines} lines at width ${WIDTH} (${binding.backend}); ` +
      `baseline ${kib(baseline)} KiB after ${WARM_UP} warm-up iterations`,
  );
  console.log(
    `growth after each round of ${PER_ROUND} iterations (KiB): ${readings.map(kib).join(' ')}`,
  );
  console.log(
    `${calls} calls: largest growth ${kib(growth)} KiB, ${(growth / calls).toFixed(1)} bytes ` +
      `a call (bound ${kib(BOUND)} KiB)`,
  );
  let ok = growth <= BOUND;
  if (!ok) console.log(`FAIL: the resident set grew by ${kib(growth)} KiB, more than ${kib(BOUND)} KiB`);

  const leak = leakingCall();
  const start = resident();
  let leaked = 0;
  // The growth that ends the loop is the one judged: read again, the
  // resident set may have given some back to a collection in between.
  let crossed = 0;
  while (leaked < ROUNDS * PER_ROUND && crossed <= BOUND) {
    for (let i = 0; i < LEAK_STEP; ++i) leak();
    leaked += LEAK_STEP;
    crossed = resident() - start;
  }
  if (crossed > BOUND) {
    console.log(
      `check of the check: records never released crossed the bound after ${leaked} calls ` +
        `(${Math.round(crossed / leaked)} bytes a call)`,
    );
  } else {
    console.log(
      `FAIL: ${leaked} records never released grew the resident set by only ${kib(crossed)} KiB: ` +
        'the check cannot see a leak',
    );
    ok = false;
  }
  process.exitCode = ok ? 0 : 1;
}

main();
