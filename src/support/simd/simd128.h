// The WebAssembly SIMD128 operations the fast paths are written in, sixteen
// bytes at a time: the same vocabulary as sse2.h, one operation for one, so
// that the kernels written for SSE2 run unchanged in the wasm32 build with
// -msimd128. Engines without SIMD128 load the scalar module instead, built
// without it, which takes the scalar forms each path keeps.
#pragma once

#if defined(__wasm_simd128__)

#include <wasm_simd128.h>

#include <cstdint>

#include "support/reads_whole_blocks.h"

namespace brenlow::simd::simd128 {

using Bytes = v128_t;
inline constexpr int kWidth = 16;

inline Bytes load(const unsigned char* p) noexcept {
  return wasm_v128_load(p);
}
// `p` on a boundary of the vector's width. For the readers of whole aligned
// blocks, which may read past a text's NUL (reads_whole_blocks.h): such a
// block never crosses the end of linear memory either, whose size is a
// whole number of 64 KiB pages.
BRENLOW_READS_WHOLE_BLOCKS inline Bytes load_aligned(const unsigned char* p) noexcept {
  return wasm_v128_load(__builtin_assume_aligned(p, 16));
}

inline Bytes zero() noexcept {
  return wasm_i64x2_const(0, 0);
}
inline Bytes all(int byte) noexcept {
  return wasm_i8x16_splat(static_cast<std::int8_t>(byte));
}

inline Bytes either(Bytes a, Bytes b) noexcept {
  return wasm_v128_or(a, b);
}
inline Bytes both(Bytes a, Bytes b) noexcept {
  return wasm_v128_and(a, b);
}
inline Bytes add(Bytes a, Bytes b) noexcept {
  return wasm_i8x16_add(a, b);
}

// Comparisons give 0xFF in each byte where they hold, 0 elsewhere.
inline Bytes equal(Bytes a, Bytes b) noexcept {
  return wasm_i8x16_eq(a, b);
}
inline Bytes is(Bytes v, int byte) noexcept {
  return equal(v, all(byte));
}
// Signed, as in sse2.h.
inline Bytes greater(Bytes a, Bytes b) noexcept {
  return wasm_i8x16_gt(a, b);
}
// Unsigned: SIMD128 compares unsigned bytes directly.
inline Bytes at_most(Bytes v, int last) noexcept {
  return wasm_u8x16_le(v, all(last));
}
inline Bytes at_least(Bytes v, int first) noexcept {
  return wasm_u8x16_ge(v, all(first));
}
inline Bytes within(Bytes v, int first, int last) noexcept {
  return both(at_least(v, first), at_most(v, last));
}

// Bit i set when byte i has its top bit set.
inline unsigned top_bits(Bytes v) noexcept {
  return static_cast<unsigned>(wasm_i8x16_bitmask(v));
}

// Beyond sse2.h, for the UTF-8 check (utf8_simd128.cpp), which avx2.h
// serves on x86-64: the same operations on sixteen bytes.
inline Bytes differ(Bytes a, Bytes b) noexcept {
  return wasm_v128_xor(a, b);
}
// Unsigned, stopping at 0.
inline Bytes subtract_saturated(Bytes a, Bytes b) noexcept {
  return wasm_u8x16_sub_sat(a, b);
}
// True when every byte is 0.
inline bool none(Bytes v) noexcept {
  return !wasm_v128_any_true(v);
}
// True when every byte is nonzero.
inline bool every(Bytes v) noexcept {
  return wasm_i8x16_all_true(v);
}
// Nibble lookups: each byte's entry in a table of sixteen bytes by the
// nibble it holds (a byte from 16 on gives 0).
inline Bytes table(const unsigned char (&entries)[16]) noexcept {
  return wasm_v128_load(entries);
}
inline Bytes lookup(Bytes table, Bytes nibbles) noexcept {
  return wasm_i8x16_swizzle(table, nibbles);
}
// Each byte's high nibble.
inline Bytes high_nibbles(Bytes a) noexcept {
  return wasm_u8x16_shr(a, 4);
}
// The bytes of `a` moved up by N (1..15), the first N taking the last of
// `before`.
template <int N>
inline Bytes back(Bytes a, Bytes before) noexcept {
  return wasm_i8x16_shuffle(before, a, 16 - N, 17 - N, 18 - N, 19 - N, 20 - N, 21 - N, 22 - N,
                            23 - N, 24 - N, 25 - N, 26 - N, 27 - N, 28 - N, 29 - N, 30 - N, 31 - N);
}

// The same operations as members, for code written once over the vectors
// of several instruction sets.
struct Vector {
  using Bytes = simd128::Bytes;
  static constexpr int kWidth = simd128::kWidth;
  static Bytes load(const unsigned char* p) noexcept { return simd128::load(p); }
  static Bytes all(int byte) noexcept { return simd128::all(byte); }
  static Bytes equal(Bytes a, Bytes b) noexcept { return simd128::equal(a, b); }
  static Bytes greater(Bytes a, Bytes b) noexcept { return simd128::greater(a, b); }  // signed
  static Bytes add(Bytes a, Bytes b) noexcept { return simd128::add(a, b); }
  static Bytes either(Bytes a, Bytes b) noexcept { return simd128::either(a, b); }
  static Bytes both(Bytes a, Bytes b) noexcept { return simd128::both(a, b); }
  static unsigned bits(Bytes a) noexcept { return top_bits(a); }
};

}  // namespace brenlow::simd::simd128

#endif
