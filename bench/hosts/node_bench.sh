#!/usr/bin/env bash
# The Node.js host benchmark: packs the npm package (hosts/js/pack.sh) and
# installs it into an empty project, installs the peer (word-wrap) from
# bench/hosts/package-lock.json with npm ci, and times, pinned to one CPU,
# node_bench.js and the C call on the same texts (node_c_loop.c), taking
# turns (C, Node.js, C, Node.js ...), BENCH_RUNS times each (default 5).
# Prints the TSV rows (each time the median over the runs), then a markdown
# table of each call's time as a multiple of the C call's, and of ours over
# word-wrap's (each the median over the runs of the ratio within a run).
#
#   bash bench/hosts/node_bench.sh [WORK]    (WORK defaults to build/bench-node)
#
# BENCH_CPU is the CPU to pin to (default 1), BENCH_ROUNDS the rounds of each
# (default 31); glibc keeps its heap between calls (as a long-running host
# has it) in both processes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=${1:-$root/build/bench-node}
cpu=${BENCH_CPU:-1}
rounds=${BENCH_ROUNDS:-31}
runs=${BENCH_RUNS:-5}
mkdir -p "$work"
work=$(cd "$work" && pwd)

bash "$root/hosts/js/pack.sh" "$work/npm" >&2
rm -rf "$work/project" "$work/peers"
mkdir -p "$work/project" "$work/peers"
(cd "$work/project" && npm init -y >/dev/null &&
  npm install --no-audit --no-fund --silent "$work"/npm/brenlow_native_tools-*.tgz)
cp "$here/package.json" "$here/package-lock.json" "$work/peers/"
(cd "$work/peers" && npm ci --no-audit --no-fund --silent)
cc -O2 -std=c99 -I"$root/include" "$here/node_c_loop.c" -L"$work/npm/linux/src" \
  -lbrenlow_native_tools -Wl,-rpath,"$work/npm/linux/src" -o "$work/node_c_loop"

export GLIBC_TUNABLES=glibc.malloc.trim_threshold=4294967295:glibc.malloc.mmap_max=0
export NODE_PATH=$work/project/node_modules:$work/peers/node_modules
node "$here/node_bench.js" --texts "$work/texts" --rounds 1 >/dev/null # the texts, for the C loop
rm -f "$work"/c-*.tsv "$work"/node-*.tsv
for ((run = 1; run <= runs; ++run)); do
  taskset -c "$cpu" "$work/node_c_loop" "$work/texts" "$rounds" >"$work/c-$run.tsv"
  taskset -c "$cpu" node "$here/node_bench.js" --rounds "$rounds" >"$work/node-$run.tsv"
done

node - "$work" "$runs" <<'SCRIPT'
const fs = require('node:fs');
const [work, runs] = process.argv.slice(2);
const read = (file) => fs.readFileSync(file, 'utf8').trim().split('\n').map((line) => line.split('\t'));
const runsOf = (prefix) =>
  Array.from({ length: Number(runs) }, (_, i) => read(`${work}/${prefix}-${i + 1}.tsv`));
const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];
const cRuns = runsOf('c');
const nodeRuns = runsOf('node');
// The rows: each time the median over the runs.
for (const all of [cRuns, nodeRuns]) {
  all[0].forEach((row, r) => console.log([...row.slice(0, 5), median(all.map((run) => Number(run[r][5])))].join('\t')));
}
// The table: each ratio the median over the runs of the ratio within a run,
// so that a run slowed down as a whole moves it little.
const cIn = (run, text) => Number(cRuns[run].find((row) => row[2] === text)[5]);
const texts = new Map();
nodeRuns[0].forEach((row, r) => {
  const [, call, text, bytes, width] = row;
  const t = texts.get(text) ?? { bytes, c: median(cRuns.map((_, i) => cIn(i, text))), runs: [] };
  texts.set(text, t);
  t[call] = nodeRuns.map((run, i) => Number(run[r][5]) / cIn(i, text));
  t[`${call}Ns`] = nodeRuns.map((run) => Number(run[r][5]));
  if (call === 'peer') t.peerWidth = width;
});
const us = (ns) => (ns / 1000).toFixed(ns < 10000 ? 2 : 0);
const ratio = (values) => median(values).toFixed(2);
const over = (a, b) => ratio(a.map((ns, i) => ns / b[i]));
console.log('\n| text | bytes | C call (µs) | `wrap` | `wrapBytes` | word-wrap (its width) | `wrap` / word-wrap | `wrapBytes` / word-wrap |');
console.log('|---|---:|---:|---:|---:|---:|---:|---:|');
for (const [text, t] of texts) {
  console.log(`| ${text} | ${t.bytes} | ${us(t.c)} | ${ratio(t.wrap)} | ${ratio(t.wrapBytes)} | ` +
    `${ratio(t.peer)} (${t.peerWidth}) | ${over(t.wrapNs, t.peerNs)} | ${over(t.wrapBytesNs, t.peerNs)} |`);
}
SCRIPT
