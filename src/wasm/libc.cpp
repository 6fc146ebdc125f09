// The little of the C library that the library's code calls in the wasm32
// module, which links no C library: the copies the compiler also calls, and
// standard error, which carries only the out-of-memory notice, handed to
// the host through the module's one import. abort() traps.
//
// Compiled with -fno-builtin, so that the loops here are not turned back
// into calls to the functions they implement.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace {

using Word = std::uint64_t __attribute__((aligned(1), may_alias));

// The host's function for the notice: the bytes at `text`, `length` of them.
extern "C" __attribute__((import_module("env"), import_name("brenlow_report"))) void brenlow_report(
    const void* text, std::size_t length);

void copy_forwards(unsigned char* to, const unsigned char* from, std::size_t n) noexcept {
  for (; n >= 8; n -= 8, to += 8, from += 8)
    *reinterpret_cast<Word*>(to) = *reinterpret_cast<const Word*>(from);
  for (; n != 0; --n)
    *to++ = *from++;
}

}  // namespace

extern "C" {

FILE* const stderr = nullptr;

void* memcpy(void* __restrict to, const void* __restrict from, std::size_t n) {
  auto* d = static_cast<unsigned char*>(to);
  const auto* s = static_cast<const unsigned char*>(from);
  if (n < 8) {
    for (; n != 0; --n)
      *d++ = *s++;
    return to;
  }
#if defined(__wasm_simd128__)
  if (n >= 16) {
    // Vectors, the last one overlapping those before it.
    const v128_t last = wasm_v128_load(s + n - 16);
    for (; n > 16; n -= 16, d += 16, s += 16)
      wasm_v128_store(d, wasm_v128_load(s));
    wasm_v128_store(d + n - 16, last);
    return to;
  }
#endif
  // Words, the last one overlapping those before it.
  const Word last = *reinterpret_cast<const Word*>(s + n - 8);
  copy_forwards(d, s, n - 8);
  *reinterpret_cast<Word*>(d + n - 8) = last;
  return to;
}

void* memmove(void* to, const void* from, std::size_t n) {
  auto* d = static_cast<unsigned char*>(to);
  const auto* s = static_cast<const unsigned char*>(from);
  if (d <= s || d >= s + n) {
    copy_forwards(d, s, n);
    return to;
  }
  while (n != 0) {
    --n;
    d[n] = s[n];
  }
  return to;
}

void* memset(void* to, int byte, std::size_t n) {
  auto* d = static_cast<unsigned char*>(to);
  const Word all = 0x0101010101010101u * static_cast<unsigned char>(byte);
  for (; n >= 8; n -= 8, d += 8)
    *reinterpret_cast<Word*>(d) = all;
  for (; n != 0; --n)
    *d++ = static_cast<unsigned char>(byte);
  return to;
}

std::size_t fwrite(const void* __restrict bytes, std::size_t size, std::size_t count,
                   FILE* __restrict stream) {
  if (stream == stderr) brenlow_report(bytes, size * count);
  return count;
}

int fflush(FILE*) {
  return 0;
}

void abort() {
  __builtin_trap();
}

}  // extern "C"
