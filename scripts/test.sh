#!/usr/bin/env bash
# Builds the library and runs every test: the generated tables checked
# against the generator, the full suite (Linux, Windows under Wine, Linux
# aarch64 under qemu-user, the wasm32 modules in Node.js, the language
# hosts) built with g++ and with clang
# (without AVX2), the suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, the concurrency test under ThreadSanitizer,
# each fuzzer for a bounded time and a short benchmark run.
# Installs missing Debian packages first. Build trees go to build/test-*.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh
jobs=$(nproc)
out=${BRENLOW_TEST_DIR:-$root/build}
step() { printf '\n=== %s\n' "$*"; }

step "generated tables match the generator"
python3 tools/gen_unicode_tables.py data/ucd-13.0.0 "$out/test-generated"
for file in unicode_data.generated.h unicode_data.generated.cpp line_break_bytes.generated.h; do
  cmp "src/unicode/data/$file" "$out/test-generated/$file"
done

build() {  # build NAME [cmake options...]
  local name=$1
  shift
  cmake -S . -B "$out/test-$name" -G Ninja -DBRENLOW_WERROR=ON "$@" >/dev/null
  cmake --build "$out/test-$name" -j "$jobs"
}

step "g++: build and full test suite"
build gcc -DCMAKE_CXX_COMPILER=g++ -DCMAKE_C_COMPILER=gcc -DBRENLOW_BUILD_BENCHMARKS=ON -DBRENLOW_TEST_WASM=ON
ctest --test-dir "$out/test-gcc" --output-on-failure -j "$jobs" --timeout 600

step "clang, without the AVX2 prose chunks: build and test suite"
# The Windows, aarch64, wasm and language-host tests need the Linux library only once.
# This build leaves out the AVX2 code, so that the SSE2 prose chunks, which
# the other builds use only on processors without AVX2, are tested too.
once_only=(-DBRENLOW_TEST_WINDOWS=OFF -DBRENLOW_TEST_AARCH64=OFF -DBRENLOW_TEST_WASM=OFF
  -DBRENLOW_TEST_HOSTS=OFF)
build clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DBRENLOW_AVX2=OFF "${once_only[@]}"
ctest --test-dir "$out/test-clang" --output-on-failure -j "$jobs" --timeout 600

step "clang with AddressSanitizer and UndefinedBehaviorSanitizer: full test suite"
build asan -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBRENLOW_SANITIZE=address,undefined -DBRENLOW_BUILD_FUZZERS=ON "${once_only[@]}"
ctest --test-dir "$out/test-asan" --output-on-failure -j "$jobs" --timeout 900 -LE no_sanitizer

step "clang with ThreadSanitizer: concurrency"
build tsan -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBRENLOW_SANITIZE=thread "${once_only[@]}"
ctest --test-dir "$out/test-tsan" --output-on-failure -j "$jobs" --timeout 600 -L concurrency

step "fuzzers, bounded time each"
bash fuzz/run.sh "$out/test-asan"

step "benchmark smoke run (no timing checked)"
bash bench/smoke.sh "$out/test-gcc"

step "all tests passed"
