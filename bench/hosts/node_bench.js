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
const { readCommandLine } = require('./listing.js');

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

async function main() {
  const { timeCalls } = await import('./timing.mjs');
  const { repetitions, texts } = readCommandLine('node_bench.js');
  for (const { name, width: bytesWide, file } of texts) {
    const data = fs.readFileSync(file);
    const text = { name, width: bytesWide, data, string: data.toString('utf8') };
    const width = peerWidth(text);
    const peerOptions = { width, indent: '', newline: '\n', trim: true };
    const calls = [
      ['wrap', text.width, () => wrap(text.string, text.width)],
      ['wrapBytes', text.width, () => wrapBytes(text.data, text.width)],
      ['peer', width, () => wordWrap(text.string, peerOptions)],
    ];
    const medians = timeCalls(calls.map(([, , call]) => call), repetitions);
    const host = backend === 'native' ? 'node' : 'node-wasm';
    calls.forEach(([call, w], i) => {
      const row = [host, call, text.name, text.data.length, w, Math.round(medians[i])];
      process.stdout.write(`${row.join('\t')}\n`);
    });
  }
}

main();
