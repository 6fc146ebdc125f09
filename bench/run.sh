#!/usr/bin/env bash
# Builds the benchmarks in Release (build-bench/ unless BUILD_DIR is set),
# makes the texts they time (bench/make_texts.py), runs them with
# repetitions and prints the performance tables as markdown: throughput
# beside the ICU peer and the copy floor (drawn in throughput.png too),
# then warm on a small text repeated, cost per byte across
# sizes and shapes, peak heap of one call, and (when mingw-w64 and Wine are
# there) the DLL under Wine beside the .so. Extra arguments go to the first
# brenlow_bench run, e.g.
#   bash bench/run.sh --benchmark_filter='^(wrap|icu)/'
# The raw results and the chart stay in BUILD_DIR/bench-results/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
repetitions=${BENCH_REPETITIONS:-9}
min_time=${BENCH_MIN_TIME:-0.1}

# shellcheck source=common.sh
source "$root/bench/common.sh"
bench_build brenlow_bench brenlow_memory
# The headline texts, at least 1 MiB each (BENCH_TEXTS=0 keeps those made before).
bench_texts

results=$build/bench-results
mkdir -p "$results"
# One run of the benchmarks into the JSON file $1; further arguments go to
# brenlow_bench.
bench() {
  local out=$1
  shift
  "$build/bench/brenlow_bench" --benchmark_repetitions="$repetitions" \
    --benchmark_min_time="$min_time" --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true \
    --benchmark_out="$out" --benchmark_out_format=json "$@" >&2
}
bench "$results/bench.json" "$@"
# The cost per byte across sizes once more, with glibc keeping its heap
# between calls (no trimming, no mmap for big blocks), as a long-running host
# has it: by default a 64 MiB row times one or two calls, and such a call may
# fault in again the tens of MiB that glibc gave back to the kernel after the
# last large result. BENCH_HEAP_KEPT=0 leaves it out.
heap_kept=()
rm -f "$results/bench-heap-kept.json"
if [[ ${BENCH_HEAP_KEPT:-1} == 1 ]]; then
  GLIBC_TUNABLES=glibc.malloc.trim_threshold=4294967295:glibc.malloc.mmap_max=0 \
    bench "$results/bench-heap-kept.json" --benchmark_filter='^linear(_floor)?/'
  heap_kept=(--heap-kept "$results/bench-heap-kept.json")
fi
"$build/bench/brenlow_memory" --json="$results/memory.json" >&2
python3 "$root/bench/compare.py" "$results/bench.json" "${heap_kept[@]}" \
  --memory "$results/memory.json" | tee "$results/performance.md"
bench_chart "$results/bench.json" "$results/throughput.png"

# The DLL under Wine beside the .so (about a minute more): by default when
# mingw-w64 and Wine are installed; BENCH_WINE=0 leaves it out, BENCH_WINE=1
# insists on it.
wine=${BENCH_WINE:-auto}
if [[ $wine == auto ]]; then
  wine=0
  if command -v x86_64-w64-mingw32-gcc-posix >/dev/null &&
    { command -v wine64 >/dev/null || [[ -x /usr/lib/wine/wine64 ]]; }; then
    wine=1
  else
    echo "mingw-w64 or wine64 missing: no DLL timing under Wine" >&2
  fi
fi
if [[ $wine == 1 ]]; then
  echo | tee -a "$results/performance.md"
  BUILD_DIR=$build bash "$root/bench/wine_vs_linux.sh" | tee -a "$results/performance.md"
fi
