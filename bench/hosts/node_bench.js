'use strict';
// The Node.js rows of the host benchmark (run.sh runs it with the npm package
// and word-wrap resolvable through NODE_PATH): the package's wrap and
// wrapBytes, and the word-wrap package as the peer, on each text of TEXTS.tsv
// (texts.py writes it: text<TAB>width<TAB>file), one TSV row a call and text:
//
//   host<TAB>call<TAB>text<TAB>bytes<TAB>width<TAB>median_ns
//
//   node bench/hosts/node_bench.js [--repetitions N] TEXTS.tsv
//
// `wrap` takes the string, `wrapBytes` a Buffer of its UTF-8 form. The rows'
// host is `node` for the package's addon and `node-wasm` for its
// WebAssembly build (BRENLOW_NATIVE_TOOLS_BACKEND=wasm).
//
// word-wrap counts its width in UTF-16 code units, ours in bytes. It runs at
// the width in code units whose lines hold, on average, the number of bytes
// closest to ours at our width (searched on the text itself, from the
// text's code units per byte outwards); its row gives that width. It is
// called as its users call it, with no indent, returning one string; the
// split into lines that ours includes is not counted against it.
//
// Each figure is the median of N (default 7) timed batches of about 20 ms;
// the calls take turns batch by batch, so that drift hits them alike.

const fs = require('node:fs');
const { wrap, wrapBytes, backend } = require('brenlow_native_tools');
const wordWrap = require('word-wrap');

const BATCH_NS = 20_000_000n;

function usage() {
  process.stderr.write('usage: node node_bench.js [--repetitions N] TEXTS.tsv\n');
  process.exit(2);
}

function options() {
  const args = process.argv.slice(2);
  let repetitions = 7;
  if (args.length === 3 && args[0] === '--repetitions') repetitions = Number(args[1]);
  else if (args.length !== 1) usage();
  if (!Number.isInteger(repetitions) || repetitions < 1 || repetitions > 1000) usage();
  if (args[args.length - 1].startsWith('-')) usage();
  return { repetitions, texts: args[args.length - 1] };
}

function texts(listing) {
  return fs
    .readFileSync(listing, 'utf8')
    .split('\n')
    .filter((line) => line !== '')
    .map((line) => {
      const [name, width, file] = line.split('\t');
      const data = fs.readFileSync(file);
      return { name, width: Number(width), data, string: data.toString('utf8') };
    });
}

const meanBytes = (lines) =>
  lines.reduce((sum, line) => sum + Buffer.byteLength(line), 0) / Math.max(1, lines.length);

// The width for word-wrap whose lines come closest to ours in bytes.
function peerWidth(text) {
  const ours = meanBytes(wrap(text.string, text.width));
  const linesOf = (width) =>
    wordWrap(text.string, { width, indent: '', newline: '\n', trim: true }).split('\n');
  const start = Math.max(1, Math.round((text.width * text.string.length) / text.data.length));
  let best = start;
  let bestGap = Math.abs(meanBytes(linesOf(start)) - ours);
  for (const step of [-1, 1]) {
    for (let width = start + step; width >= 1 && width <= 4 * text.width; width += step) {
      const gap = Math.abs(meanBytes(linesOf(width)) - ours);
      if (gap >= bestGap) break;
      best = width;
      bestGap = gap;
    }
  }
  return best;
}

// Calls in a batch: enough for about 20 ms (the calls made to find out
// warm the call up).
function batchSize(call) {
  const start = process.hrtime.bigint();
  let calls = 0;
  while (process.hrtime.bigint() - start < BATCH_NS) {
    call();
    ++calls;
  }
  return Math.max(1, calls);
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[sorted.length >> 1];
}

function main() {
  const { repetitions, texts: listing } = options();
  for (const text of texts(listing)) {
    const width = peerWidth(text);
    const peerOptions = { width, indent: '', newline: '\n', trim: true };
    const calls = [
      ['wrap', text.width, () => wrap(text.string, text.width)],
      ['wrapBytes', text.width, () => wrapBytes(text.data, text.width)],
      ['peer', width, () => wordWrap(text.string, peerOptions)],
    ].map(([name, w, call]) => ({ name, width: w, call, batch: batchSize(call), times: [] }));
    for (let r = 0; r < repetitions; ++r) {
      for (const c of calls) {
        const start = process.hrtime.bigint();
        for (let i = 0; i < c.batch; ++i) c.call();
        c.times.push(Number(process.hrtime.bigint() - start) / c.batch);
      }
    }
    for (const c of calls) {
      const host = backend === 'native' ? 'node' : 'node-wasm';
      const row = [host, c.name, text.name, text.data.length, c.width, Math.round(median(c.times))];
      process.stdout.write(`${row.join('\t')}\n`);
    }
  }
}

main();
