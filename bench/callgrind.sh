#!/usr/bin/env bash
# Instructions and simulated mispredicts per line of one wrap call on each
# headline text, under callgrind, as a markdown table:
#   bash bench/callgrind.sh [TEXT...]       (e.g. german hindi; default: all)
# BUILD_DIR is the build tree (build-bench/ by default, configured as
# bench/run.sh does unless BENCH_CONFIGURE=0), CALLGRIND_BYTES the prefix of
# each text that is wrapped (1048576 by default), CALLGRIND_WIDTHS the widths
# (20,80). Callgrind's instrumentation is on only around the wrap calls, so
# the whole run takes about a minute. The dumps and the table stay in
# BUILD_DIR/bench-results/callgrind/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
# shellcheck source=common.sh
source "$root/bench/common.sh"
bench_build brenlow_callgrind_lines
# The same texts for every run (BENCH_TEXTS=0 keeps those made before).
bench_texts
names=("$@")
if [[ ${#names[@]} == 0 ]]; then
  mapfile -t names < <(tail -n +2 "$build/bench/texts/texts.tsv" | cut -f1)
fi
files=()
for name in "${names[@]}"; do
  files+=("$build/bench/texts/$name.txt")
done
out=$build/bench-results/callgrind
rm -rf "$out"
mkdir -p "$out"
valgrind --tool=callgrind --branch-sim=yes --instr-atstart=no \
  --callgrind-out-file="$out/callgrind.out" \
  "$build/bench/brenlow_callgrind_lines" --bytes="${CALLGRIND_BYTES:-1048576}" \
  --widths="${CALLGRIND_WIDTHS:-20,80}" "${files[@]}" >"$out/lines.tsv" 2>"$out/valgrind.log" ||
  { cat "$out/valgrind.log" >&2; exit 1; }
python3 "$root/bench/callgrind.py" "$out/lines.tsv" "$out"/callgrind.out.* | tee "$out/callgrind.md"
