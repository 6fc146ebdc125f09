#!/usr/bin/env bash
# Under a minute of the benchmarks, for CI: checks that they build and run
# to the end, nothing about their timings.
#   bash bench/smoke.sh BUILD_DIR    (a build with -DBRENLOW_BUILD_BENCHMARKS=ON)
# Exits non-zero only when a benchmark program fails or crashes.
set -euo pipefail
build=${1:?usage: bench/smoke.sh BUILD_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)
smoke_json=$build/bench-smoke.json
# shellcheck source=common.sh
source "$root/bench/common.sh"
# The texts, smaller than bench/run.sh makes them.
bench_texts --bytes=262144
"$build/bench/brenlow_bench" --benchmark_min_time=0.01 \
  --benchmark_filter='^(wrap|icu|floor)(_warm)?/(english|mixed|help)/80$|^linear(_floor)?/.*/(4096|65536)$' \
  --benchmark_out="$smoke_json" --benchmark_out_format=json
# The tables and the chart come out of it (the same rows stand in for the
# heap-kept run).
python3 "$root/bench/compare.py" "$smoke_json" --heap-kept "$smoke_json" >/dev/null
bench_chart "$smoke_json" "$build/bench-smoke.png"
# The callgrind table on a prefix of two texts (a few seconds).
if command -v valgrind >/dev/null && [[ -x $build/bench/brenlow_callgrind_lines ]]; then
  BUILD_DIR=$build BENCH_CONFIGURE=0 BENCH_TEXTS=0 CALLGRIND_BYTES=65536 \
    bash "$root/bench/callgrind.sh" german code_cpp >/dev/null
fi
# The timing host on the .so, one short round per text.
"$build/bench/timing_host/brenlow_timing_host" --library="$build/src/libbrenlow_native_tools.so" \
  --rounds=1 --calls=1 --bytes=65536 "$root"/bench/corpus/*.txt
# The same host with the DLL under Wine, when both are there (some seconds:
# it builds both libraries and makes a Wine prefix the first time).
if command -v x86_64-w64-mingw32-gcc-posix >/dev/null &&
  { command -v wine64 >/dev/null || [[ -x /usr/lib/wine/wine64 ]]; }; then
  BUILD_DIR=$build bash "$root/bench/wine_vs_linux.sh" --rounds=1 --calls=1 --bytes=65536
fi
# Not built with sanitizers.
if [[ -x $build/bench/brenlow_memory ]]; then
  "$build/bench/brenlow_memory" >/dev/null
fi
echo "benchmark smoke run finished"
