#!/usr/bin/env bash
# A few seconds of the benchmarks, for CI: checks that they build and run
# to the end, nothing about their timings.
#   bash bench/smoke.sh BUILD_DIR    (a build with -DBRENLOW_BUILD_BENCHMARKS=ON)
# Exits non-zero only when a benchmark program fails or crashes.
set -euo pipefail
build=${1:?usage: bench/smoke.sh BUILD_DIR}
"$build/bench/brenlow_bench" --benchmark_min_time=0.01 \
  --benchmark_filter='^(wrap|icu)/(english|mixed)/80$|^linear/.*/(4096|65536)$'
# Not built with sanitizers.
if [[ -x $build/bench/brenlow_memory ]]; then
  "$build/bench/brenlow_memory" >/dev/null
fi
echo "benchmark smoke run finished"
