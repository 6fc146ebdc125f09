#!/usr/bin/env bash
# Runs every fuzzer of a build for a bounded time each, on a copy of its seed
# corpus in a temporary directory, and fails when any of them finds
# something. Usage: bash fuzz/run.sh BUILD_DIR, BUILD_DIR a build configured
# with clang and -DBRENLOW_BUILD_FUZZERS=ON, best with the sanitizers; from
# the top of the repository:
#   cmake -S . -B build/fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
#     -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRENLOW_SANITIZE=address,undefined \
#     -DBRENLOW_BUILD_FUZZERS=ON -DBRENLOW_BUILD_TESTS=OFF -DBRENLOW_BUILD_EXAMPLES=OFF
#   cmake --build build/fuzz
#   bash fuzz/run.sh build/fuzz
# BRENLOW_FUZZ_SECONDS sets the time per fuzzer (60 by default). Inputs that
# fail are copied to BUILD_DIR/fuzz-findings/<target>/ and shown.
set -euo pipefail
build=${1:?usage: bash fuzz/run.sh BUILD_DIR (a build with -DBRENLOW_BUILD_FUZZERS=ON; the top of fuzz/run.sh shows how to configure one)}
build=$(cd "$build" && pwd)
seconds=${BRENLOW_FUZZ_SECONDS:-60}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
for target in fuzz_wrap fuzz_services fuzz_utf8; do
  binary=$build/fuzz/$target
  if [[ ! -x $binary ]]; then
    echo "$target: not built in $build (configure it with clang and -DBRENLOW_BUILD_FUZZERS=ON, as the top of fuzz/run.sh shows)" >&2
    exit 1
  fi
  corpus=$work/$target/corpus
  artifacts=$work/$target/artifacts
  mkdir -p "$corpus" "$artifacts"
  cp "$here/corpus/$target/"* "$corpus/"
  log=$work/$target/log
  status=0
  "$binary" -max_total_time="$seconds" -max_len=2048 -timeout=30 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1 || status=$?
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  echo "$target: ${executions:-?} executions in ${seconds} s, corpus $(ls "$corpus" | wc -l) inputs"
  if ((status != 0)) || [[ -n $(ls -A "$artifacts") ]]; then
    failed=1
    echo "$target: FAILED (exit status $status)" >&2
    grep -A 12 -E '^==== fuzz check failed|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error' \
      "$log" | head -n 60 >&2 || tail -n 40 "$log" >&2
    findings=$build/fuzz-findings/$target
    mkdir -p "$findings"
    cp "$artifacts/"* "$findings/" 2>/dev/null || true
    for input in "$findings"/*; do
      [[ -f $input ]] || continue
      echo "input $input:" >&2
      od -A d -t x1 "$input" | head -n 8 >&2
    done
  fi
done
if ((failed)); then
  echo "fuzzing found problems; reproduce with BUILD_DIR/fuzz/<target> <input>" >&2
  exit 1
fi
echo "fuzzing: no findings"
