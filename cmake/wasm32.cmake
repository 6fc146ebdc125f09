# Builds the library as a WebAssembly module with Debian's clang 14 and
# wasm-ld from lld 14 (packages clang-14, lld-14; the C and C++ headers from
# wasi-libc and libc++-14-dev-wasm32, of which nothing is linked):
#
#   cmake -S . -B build/wasm-tree -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32.cmake
#   cmake --build build/wasm-tree
#
# builds build/wasm-tree/src/wasm/brenlow_native_tools.wasm, with SIMD128;
# -DBRENLOW_WASM_SIMD128=OFF builds brenlow_native_tools.scalar.wasm, for
# engines without it. scripts/wasm.sh builds both. The module is
# freestanding: no C library, no WASI, one import (src/wasm/, docs/wasm.md).
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)

find_program(BRENLOW_WASM_CLANG NAMES clang-14 clang)
find_program(BRENLOW_WASM_CLANGXX NAMES clang++-14 clang++)
set(CMAKE_C_COMPILER ${BRENLOW_WASM_CLANG})
set(CMAKE_CXX_COMPILER ${BRENLOW_WASM_CLANGXX})
# The wasi triple only for the headers it finds (Debian's wasm32-wasi
# folders); the module links neither the C library nor WASI.
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# No C library to link a test program against.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
