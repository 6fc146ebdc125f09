#!/usr/bin/env bash
# Builds the library and the example host, then wraps a text with it:
#   scripts/example.sh WIDTH [TEXT]    (TEXT defaults to standard input)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build/example
if [[ ! -f $out/CMakeCache.txt ]]; then
  cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Release -DBRENLOW_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$out" --target wrap_text -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" >/dev/null
exec "$out/examples/wrap_text" "$@"
