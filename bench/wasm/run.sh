#!/usr/bin/env bash
# The wasm32 modules' core against the native .so (wasm_vs_native.js says
# how it is measured), pinned to one processor:
#
#   bash bench/wasm/run.sh [BUILD_DIR]          (default build/bench-wasm)
#
# makes the headline texts (bench/make_texts.py) and builds, in BUILD_DIR,
# the native library (Release, with its AVX2 paths), the C caller
# bench/hosts/c_call.c and both modules (scripts/wasm.sh), and prints the table, kept in BUILD_DIR/wasm-vs-native.md. BENCH_CPU (default
# 1) is the processor; BENCH_REPETITIONS and BENCH_ROUNDS as in
# wasm_vs_native.js. A few minutes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build/bench-wasm}
mkdir -p "$build"
build=$(cd "$build" && pwd)
cpu=${BENCH_CPU:-1}

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S "$root" -B "$build/native" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DBRENLOW_BUILD_TESTS=OFF -DBRENLOW_BUILD_EXAMPLES=OFF -DBRENLOW_BUILD_CLI=OFF >/dev/null
cmake --build "$build/native" --target brenlow_native_tools >/dev/null
cc -O2 -I"$root/include" "$root/bench/hosts/c_call.c" -o "$build/c_call" -L"$build/native/src" \
  -lbrenlow_native_tools -Wl,-rpath,"$build/native/src"
bash "$root/scripts/wasm.sh" "$build/modules" >/dev/null
python3 "$root/bench/make_texts.py" --out "$build/headline" 2>"$build/headline.log" ||
  { cat "$build/headline.log" >&2; exit 1; }
taskset -c "$cpu" node "$here/wasm_vs_native.js" "$build/c_call" "$build/modules" "$build/headline" "$build"
