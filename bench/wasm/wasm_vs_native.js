'use strict';
// The wasm32 modules' core against the native library: `wrap` + `wrap_free`
// on the first MiB of each headline text (bench/make_texts.py, in TEXTS_DIR)
// at widths 20, 80 and 1000, in Node.js (the text placed in the module's
// memory once, before the timing) and in C (bench/hosts/c_call.c on the
// native .so). run.sh makes the texts, builds both and runs this:
//
//   node bench/wasm/wasm_vs_native.js C_CALL MODULES_DIR TEXTS_DIR OUT_DIR
//
// Each figure is the median of BENCH_REPETITIONS (default 7) timed batches
// of about 20 ms; the sides take turns text by text and width by width, and
// all of it BENCH_ROUNDS times (default 3): a ratio is the median over the
// rounds of the ratio within a round. Prints a Markdown table, also written
// to OUT_DIR/wasm-vs-native.md.

const {spawnSync} = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');

const {load} = require('../../tests/wasm/module.js');

const kMiB = 1 << 20;
const kWidths = [20, 80, 1000];
const kBatchNs = 20_000_000;
const repetitions = Number(process.env.BENCH_REPETITIONS ?? 7);
const rounds = Number(process.env.BENCH_ROUNDS ?? 3);

// The first MiB of the text in `file`, cut at the code point boundary at or
// before it.
function mebibyte(file) {
  const data = fs.readFileSync(file);
  if (data.length < kMiB) throw new Error(`${file}: less than 1 MiB`);
  let end = kMiB;
  while ((data[end] & 0xc0) === 0x80) --end;
  return data.subarray(0, end);
}

function median(values) {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted[sorted.length >> 1];
}

// Median nanoseconds a call of wrap + wrap_free in `instance`.
function wasmCall(instance, text, width) {
  const {wrap, wrap_free: wrapFree} = instance.exports;
  const batch = (calls) => {
    const start = process.hrtime.bigint();
    for (let i = 0; i < calls; ++i) wrapFree(wrap(text, width));
    return Number(process.hrtime.bigint() - start) / calls;
  };
  const once = batch(1);
  const calls = Math.max(1, Math.round(kBatchNs / Math.max(once, 1)));
  const times = [];
  for (let r = 0; r < repetitions; ++r) times.push(batch(calls));
  return median(times);
}

function nativeCall(cCall, list) {
  const run = spawnSync(cCall, ['--repetitions', String(repetitions), list], {encoding: 'utf8'});
  if (run.status !== 0) throw new Error(`${cCall}: ${run.stderr}`);
  return Number(run.stdout.trim().split('\t')[5]);
}

function main() {
  const [cCall, modules, texts, out] = process.argv.slice(2);
  if (out === undefined) {
    process.stderr.write('usage: node wasm_vs_native.js C_CALL MODULES_DIR TEXTS_DIR OUT_DIR\n');
    process.exit(2);
  }
  const files = {simd: path.join(modules, 'brenlow_native_tools.wasm'),
                 scalar: path.join(modules, 'brenlow_native_tools.scalar.wasm')};
  const instances = {simd: load(files.simd), scalar: load(files.scalar)};
  const textsDir = path.join(out, 'texts');
  fs.mkdirSync(textsDir, {recursive: true});
  // In table order: texts.tsv's first column, after its heading.
  const names = fs.readFileSync(path.join(texts, 'texts.tsv'), 'utf8').trim().split('\n')
                    .slice(1).map((row) => row.split('\t')[0]);
  const rows = [];
  for (const name of names) {
    const bytes = mebibyte(path.join(texts, `${name}.txt`));
    const file = path.join(textsDir, `${name}.txt`);
    fs.writeFileSync(file, bytes);
    const placed = {simd: instances.simd.place(bytes), scalar: instances.scalar.place(bytes)};
    for (const width of kWidths) {
      const list = path.join(textsDir, `${name}-${width}.tsv`);
      fs.writeFileSync(list, `${name}\t${width}\t${file}\n`);
      const times = {native: [], simd: [], scalar: []};
      for (let r = 0; r < rounds; ++r) {
        times.native.push(nativeCall(cCall, list));
        for (const variant of ['simd', 'scalar'])
          times[variant].push(wasmCall(instances[variant], placed[variant], width));
      }
      const ratio = (variant) => median(times.native.map((n, r) => n / times[variant][r]));
      rows.push({name, width, bytes: bytes.length, native: median(times.native),
                 simd: median(times.simd), simdRatio: ratio('simd'),
                 scalarRatio: ratio('scalar')});
      const row = rows[rows.length - 1];
      process.stderr.write(`${name} ${width}: ${row.simdRatio.toFixed(2)} ` +
                           `(scalar ${row.scalarRatio.toFixed(2)})\n`);
    }
    instances.simd.exports.brenlow_free(placed.simd);
    instances.scalar.exports.brenlow_free(placed.scalar);
  }
  const mibs = (bytes, ns) => (bytes / kMiB / (ns / 1e9)).toFixed(0);
  const lines = [
    '| text | width | native MiB/s | wasm MiB/s | wasm / native | scalar wasm / native |',
    '|---|---:|---:|---:|---:|---:|',
  ];
  for (const row of rows) {
    lines.push(`| ${row.name} | ${row.width} | ${mibs(row.bytes, row.native)} | ` +
               `${mibs(row.bytes, row.simd)} | ${row.simdRatio.toFixed(2)} | ` +
               `${row.scalarRatio.toFixed(2)} |`);
  }
  lines.push('', '| width | wasm / native: least | median | scalar: least | median |',
             '|---:|---:|---:|---:|---:|');
  for (const width of kWidths) {
    const at = rows.filter((row) => row.width === width);
    const simd = at.map((row) => row.simdRatio);
    const scalar = at.map((row) => row.scalarRatio);
    lines.push(`| ${width} | ${Math.min(...simd).toFixed(2)} | ${median(simd).toFixed(2)} | ` +
               `${Math.min(...scalar).toFixed(2)} | ${median(scalar).toFixed(2)} |`);
  }
  lines.push('', '| module | bytes | gzipped (level 9) |', '|---|---:|---:|');
  for (const file of Object.values(files)) {
    const data = fs.readFileSync(file);
    lines.push(`| ${path.basename(file)} | ${data.length} | ` +
               `${zlib.gzipSync(data, {level: 9}).length} |`);
  }
  const table = lines.join('\n') + '\n';
  fs.writeFileSync(path.join(out, 'wasm-vs-native.md'), table);
  process.stdout.write(table);
}

main();
