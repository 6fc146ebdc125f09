// The SSE2 operations the fast paths are written in, sixteen bytes at a
// time: every x86-64 processor has them. The paths reach them through
// vector128.h, which gives SIMD128 (simd128.h) in their place in the wasm32
// build; builds with neither (aarch64) take the scalar forms each path
// keeps beside its vector one. Files
// compiled for AVX2 must not call these: their copies of an inline
// function would come out in AVX2 encodings, and the linker may keep those.
#pragma once

#if defined(__SSE2__)

#include <emmintrin.h>

#include "support/reads_whole_blocks.h"

namespace brenlow::simd::sse2 {

using Bytes = __m128i;
inline constexpr int kWidth = 16;

inline Bytes load(const unsigned char* p) noexcept {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
// `p` on a boundary of the vector's width. For the readers of whole aligned
// blocks, which may read past a text's NUL (reads_whole_blocks.h): the
// sanitizers are not asked to watch this load either.
BRENLOW_READS_WHOLE_BLOCKS inline Bytes load_aligned(const unsigned char* p) noexcept {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(p));
}

inline Bytes zero() noexcept {
  return _mm_setzero_si128();
}
inline Bytes all(int byte) noexcept {
  return _mm_set1_epi8(static_cast<char>(byte));
}

inline Bytes either(Bytes a, Bytes b) noexcept {
  return _mm_or_si128(a, b);
}
inline Bytes both(Bytes a, Bytes b) noexcept {
  return _mm_and_si128(a, b);
}
inline Bytes add(Bytes a, Bytes b) noexcept {
  return _mm_add_epi8(a, b);
}
// Byte by byte, modulo 256.
inline Bytes subtract(Bytes a, Bytes b) noexcept {
  return _mm_sub_epi8(a, b);
}

// Comparisons give 0xFF in each byte where they hold, 0 elsewhere.
inline Bytes equal(Bytes a, Bytes b) noexcept {
  return _mm_cmpeq_epi8(a, b);
}
inline Bytes is(Bytes v, int byte) noexcept {
  return equal(v, all(byte));
}
// Signed, as SSE2 has it.
inline Bytes greater(Bytes a, Bytes b) noexcept {
  return _mm_cmpgt_epi8(a, b);
}
// Unsigned, from the unsigned minimum and maximum.
inline Bytes at_most(Bytes v, int last) noexcept {
  return equal(_mm_min_epu8(v, all(last)), v);
}
inline Bytes at_least(Bytes v, int first) noexcept {
  return equal(_mm_max_epu8(v, all(first)), v);
}
inline Bytes within(Bytes v, int first, int last) noexcept {
  return both(at_least(v, first), at_most(v, last));
}

// Bit i set when byte i has its top bit set.
inline unsigned top_bits(Bytes v) noexcept {
  return static_cast<unsigned>(_mm_movemask_epi8(v));
}
// The sum of the sixteen bytes, each unsigned (at most 16 * 255).
inline unsigned byte_sum(Bytes v) noexcept {
  const __m128i halves = _mm_sad_epu8(v, zero());
  return static_cast<unsigned>(_mm_cvtsi128_si32(halves) +
                               _mm_cvtsi128_si32(_mm_unpackhi_epi64(halves, halves)));
}

// The same operations as members, for code written once over the vectors
// of several instruction sets.
struct Vector {
  using Bytes = sse2::Bytes;
  static constexpr int kWidth = sse2::kWidth;
  static Bytes load(const unsigned char* p) noexcept { return sse2::load(p); }
  static Bytes all(int byte) noexcept { return sse2::all(byte); }
  static Bytes equal(Bytes a, Bytes b) noexcept { return sse2::equal(a, b); }
  static Bytes greater(Bytes a, Bytes b) noexcept { return sse2::greater(a, b); }  // signed
  static Bytes add(Bytes a, Bytes b) noexcept { return sse2::add(a, b); }
  static Bytes either(Bytes a, Bytes b) noexcept { return sse2::either(a, b); }
  static Bytes both(Bytes a, Bytes b) noexcept { return sse2::both(a, b); }
  static unsigned bits(Bytes a) noexcept { return top_bits(a); }
};

}  // namespace brenlow::simd::sse2

#endif
