#!/usr/bin/env bash
# Builds the benchmarks in Release (build-bench/ unless BUILD_DIR is set),
# runs them with repetitions and prints the performance tables as markdown:
# throughput beside the ICU peer, cost per byte across sizes and shapes,
# peak heap of one call. Extra arguments go to brenlow_bench, e.g.
#   bash bench/run.sh --benchmark_filter='^(wrap|icu)/'
# The raw results stay in BUILD_DIR/bench-results/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
repetitions=${BENCH_REPETITIONS:-9}
min_time=${BENCH_MIN_TIME:-0.1}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRENLOW_BUILD_BENCHMARKS=ON \
  -DBRENLOW_BUILD_TESTS=OFF -DBRENLOW_BUILD_EXAMPLES=OFF >/dev/null
cmake --build "$build" --target brenlow_bench brenlow_memory >/dev/null

results=$build/bench-results
mkdir -p "$results"
"$build/bench/brenlow_bench" --benchmark_repetitions="$repetitions" \
  --benchmark_min_time="$min_time" --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true \
  --benchmark_out="$results/bench.json" --benchmark_out_format=json "$@" >&2
"$build/bench/brenlow_memory" --json="$results/memory.json" >&2
python3 "$root/bench/compare.py" "$results/bench.json" --memory "$results/memory.json" |
  tee "$results/performance.md"
