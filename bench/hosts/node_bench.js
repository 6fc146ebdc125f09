'use strict';
// Times the Node.js package's wrap and wrapBytes, and the word-wrap package
// as the peer, on the host benchmarks' texts, and prints one TSV row a call
// and text:
//
//   host<TAB>call<TAB>text<TAB>bytes<TAB>width<TAB>median_ns
//
//   node bench/hosts/node_bench.js [--texts DIR] [--rounds N]
//
// with brenlow_native_tools and word-wrap resolvable (node_bench.sh installs
// both). --texts DIR also writes each text to DIR/NAME.txt and their list to
// DIR/texts.tsv (name, bytes, width), for the C loop to time the same bytes.
//
// The texts: `message`, a fixed 60-byte English sentence, at width 20; and
// each bench/corpus/*.txt repeated and cut to 1 KiB and to 1 MiB at a code
// point boundary at or before the size (NAME_1k, NAME_1m), at width 80.
//
// word-wrap counts its width in UTF-16 code units, ours in bytes. It runs at
// the width in code units whose lines hold, on average, the number of bytes
// closest to ours at our width (searched on the text itself, from the
// text's bytes per code unit outwards); its row gives that width. It is
// called as its users call it, with no indent, returning one string; the
// split into lines that ours includes is not counted against it.
//
// Each round times every call on a text in turn, a batch of calls each, so
// drift hits them alike; the median over the rounds is printed.

const fs = require('node:fs');
const path = require('node:path');
const { wrap, wrapBytes } = require('brenlow_native_tools');
const wordWrap = require('word-wrap');

const MESSAGE = 'Please call me back when you get this message; it is urgent.';
const corpus = path.join(__dirname, '..', 'corpus');

function option(name, fallback) {
  const at = process.argv.indexOf(name);
  return at < 0 ? fallback : process.argv[at + 1];
}
const rounds = Number(option('--rounds', 31));
const textsDir = option('--texts', null);

// `data` repeated to at least `size` bytes and cut at the last code point
// boundary at or before `size`.
function cut(data, size) {
  const repeated = Buffer.concat(Array(Math.ceil(size / data.length)).fill(data));
  let end = Math.min(size, repeated.length);
  while (end > 0 && end < repeated.length && (repeated[end] & 0xc0) === 0x80) --end;
  return repeated.subarray(0, end);
}

function texts() {
  const list = [{ name: 'message', data: Buffer.from(MESSAGE), width: 20 }];
  if (list[0].data.length !== 60) throw new Error('the message must be 60 bytes');
  for (const file of fs
    .readdirSync(corpus)
    .filter((f) => f.endsWith('.txt'))
    .sort()) {
    const data = fs.readFileSync(path.join(corpus, file));
    const name = file.slice(0, -'.txt'.length);
    list.push({ name: `${name}_1k`, data: cut(data, 1024), width: 80 });
    list.push({ name: `${name}_1m`, data: cut(data, 1 << 20), width: 80 });
  }
  for (const text of list) text.string = text.data.toString('utf8');
  return list;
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

// Calls in a batch: enough for about 2 ms.
function batchSize(call) {
  const start = process.hrtime.bigint();
  let calls = 0;
  while (process.hrtime.bigint() - start < 2_000_000n) {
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
  const list = texts();
  if (textsDir) {
    fs.mkdirSync(textsDir, { recursive: true });
    const rows = list.map((t) => {
      fs.writeFileSync(path.join(textsDir, `${t.name}.txt`), t.data);
      return `${t.name}\t${t.data.length}\t${t.width}\n`;
    });
    fs.writeFileSync(path.join(textsDir, 'texts.tsv'), rows.join(''));
  }
  for (const text of list) {
    const width = peerWidth(text);
    const options = { width, indent: '', newline: '\n', trim: true };
    const calls = [
      ['wrap', text.width, () => wrap(text.string, text.width)],
      ['wrapBytes', text.width, () => wrapBytes(text.data, text.width)],
      ['peer', width, () => wordWrap(text.string, options)],
    ].map(([name, w, call]) => ({ name, width: w, call, batch: batchSize(call), times: [] }));
    for (let round = 0; round < rounds; ++round) {
      for (const c of calls) {
        const start = process.hrtime.bigint();
        for (let i = 0; i < c.batch; ++i) c.call();
        c.times.push(Number(process.hrtime.bigint() - start) / c.batch);
      }
    }
    for (const c of calls) {
      const row = [
        'node',
        c.name,
        text.name,
        text.data.length,
        c.width,
        Math.round(median(c.times)),
      ];
      process.stdout.write(`${row.join('\t')}\n`);
    }
  }
}

main();
