#!/usr/bin/env bash
# Builds the two WebAssembly modules with Debian's clang 14 and lld 14,
# through cmake/wasm32.cmake:
#
#   bash scripts/wasm.sh [DEST]        (DEST defaults to build/wasm)
#
# gives DEST/brenlow_native_tools.wasm (SIMD128) and
# DEST/brenlow_native_tools.scalar.wasm (for engines without SIMD128); their
# build trees are DEST/tree-simd128 and DEST/tree-scalar. BRENLOW_WERROR=ON
# in the environment makes warnings errors.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dest=${1:-$root/build/wasm}
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)

missing=()
command -v clang-14 >/dev/null || command -v clang >/dev/null || missing+=(clang-14)
command -v wasm-ld-14 >/dev/null || command -v wasm-ld >/dev/null || missing+=(lld-14)
[[ -f /usr/include/wasm32-wasi/stdio.h ]] || missing+=(wasi-libc)
[[ -d /usr/lib/llvm-14/include/wasm32-wasi/c++/v1 ]] || missing+=(libc++-14-dev-wasm32)
command -v cmake >/dev/null || missing+=(cmake)
if ((${#missing[@]})); then
  echo "scripts/wasm.sh: missing Debian packages: ${missing[*]}" >&2
  echo "install them (apt-get install ${missing[*]}), or run scripts/install-deps.sh" >&2
  exit 1
fi

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
for variant in simd128 scalar; do
  simd=ON
  name=brenlow_native_tools
  if [[ $variant == scalar ]]; then
    simd=OFF
    name=brenlow_native_tools.scalar
  fi
  tree=$dest/tree-$variant
  cmake -S "$root" -B "$tree" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/wasm32.cmake" -DBRENLOW_WASM_SIMD128=$simd \
    -DBRENLOW_WERROR="${BRENLOW_WERROR:-OFF}" >/dev/null
  cmake --build "$tree"
  cp "$tree/src/wasm/$name.wasm" "$dest/$name.wasm"
done
echo "built $dest/brenlow_native_tools.wasm and $dest/brenlow_native_tools.scalar.wasm"
