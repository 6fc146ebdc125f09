#!/usr/bin/env bash
# The Node.js host benchmark: packs the npm package (hosts/js/pack.sh) and
# installs it into an empty project, installs the peer (word-wrap) from
# bench/hosts/package-lock.json with npm ci, and times, pinned to one CPU,
# node_bench.js and the C call on the same texts (node_c_loop.c), taking
# turns (C, Node.js, C, Node.js ...), BENCH_RUNS times each (default 3), and takes
# each row's median over the runs. Prints the TSV rows, then a markdown
# table of each call's time as a multiple of the C call's, and of ours over
# word-wrap's.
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
runs=${BENCH_RUNS:-3}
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
// Each row's median over the runs, in the order of the first run.
function medians(prefix) {
  const all = Array.from({ length: Number(runs) }, (_, i) => read(`${work}/${prefix}-${i + 1}.tsv`));
  return all[0].map((row, r) => {
    const times = all.map((run) => Number(run[r][5])).sort((a, b) => a - b);
    return [...row.slice(0, 5), times[times.length >> 1]];
  });
}
const cRows = medians('c');
const node = medians('node');
const c = new Map(cRows.map((row) => [row[2], row[5]]));
for (const row of [...cRows, ...node]) console.log(row.join('\t'));
const time = {};
for (const [, call, text, bytes, width, ns] of node) {
  time[text] ??= { bytes, width };
  time[text][call] = Number(ns);
  if (call === 'peer') time[text].peerWidth = width;
}
const us = (ns) => (ns / 1000).toFixed(ns < 10000 ? 2 : 0);
const x = (a, b) => `${(a / b).toFixed(2)}x`;
console.log('\n| text | bytes | C wrap (µs) | Node wrap | Node wrapBytes | word-wrap (width) | wrap / word-wrap | wrapBytes / word-wrap |');
console.log('|---|---|---|---|---|---|---|---|');
for (const [text, t] of Object.entries(time)) {
  const base = c.get(text);
  console.log(`| ${text} | ${t.bytes} | ${us(base)} | ${x(t.wrap, base)} | ${x(t.wrapBytes, base)} | ` +
    `${x(t.peer, base)} (${t.peerWidth}) | ${(t.wrap / t.peer).toFixed(2)} | ${(t.wrapBytes / t.peer).toFixed(2)} |`);
}
SCRIPT
