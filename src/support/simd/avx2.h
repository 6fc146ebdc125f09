// The AVX2 operations the fast paths are written in, thirty-two bytes at a
// time. Only the files compiled with -mavx2 include this (src/CMakeLists.txt
// names them), so every copy of these inline functions holds AVX2 code and
// none is called on a processor without it.
#pragma once

#if defined(__AVX2__)

#include <immintrin.h>

#include "support/reads_whole_blocks.h"

namespace brenlow::simd::avx2 {

using Bytes = __m256i;
inline constexpr int kWidth = 32;

inline Bytes load(const unsigned char* p) noexcept {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
// `p` on a boundary of the vector's width. For the readers of whole aligned
// blocks, which may read past a text's NUL (reads_whole_blocks.h): the
// sanitizers are not asked to watch this load either.
BRENLOW_READS_WHOLE_BLOCKS inline Bytes load_aligned(const unsigned char* p) noexcept {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(p));
}

inline Bytes zero() noexcept {
  return _mm256_setzero_si256();
}
inline Bytes all(int byte) noexcept {
  return _mm256_set1_epi8(static_cast<char>(byte));
}

inline Bytes either(Bytes a, Bytes b) noexcept {
  return _mm256_or_si256(a, b);
}
inline Bytes both(Bytes a, Bytes b) noexcept {
  return _mm256_and_si256(a, b);
}
inline Bytes differ(Bytes a, Bytes b) noexcept {
  return _mm256_xor_si256(a, b);
}
inline Bytes add(Bytes a, Bytes b) noexcept {
  return _mm256_add_epi8(a, b);
}
// Unsigned, stopping at 0.
inline Bytes subtract_saturated(Bytes a, Bytes b) noexcept {
  return _mm256_subs_epu8(a, b);
}

// Comparisons give 0xFF in each byte where they hold, 0 elsewhere.
inline Bytes equal(Bytes a, Bytes b) noexcept {
  return _mm256_cmpeq_epi8(a, b);
}
// Signed, as AVX2 has it.
inline Bytes greater(Bytes a, Bytes b) noexcept {
  return _mm256_cmpgt_epi8(a, b);
}

// Bit i set when byte i has its top bit set.
inline unsigned top_bits(Bytes v) noexcept {
  return static_cast<unsigned>(_mm256_movemask_epi8(v));
}
// True when every byte is 0.
inline bool none(Bytes v) noexcept {
  return _mm256_testz_si256(v, v) != 0;
}

// Nibble lookups: a table of sixteen bytes in both halves, and each byte's
// entry by the low nibble it holds (a byte with its top bit set gives 0).
inline Bytes table(const unsigned char (&entries)[16]) noexcept {
  return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(entries)));
}
inline Bytes lookup(Bytes table, Bytes nibbles) noexcept {
  return _mm256_shuffle_epi8(table, nibbles);
}

// Shifts of 16-bit lanes: a byte's top bit after shift_left(a, n) is its
// own bit 7 - n, and the high nibbles, once masked, are the bytes' own.
inline Bytes shift_right_4(Bytes a) noexcept {
  return _mm256_srli_epi16(a, 4);
}
inline Bytes shift_left(Bytes a, int n) noexcept {
  return _mm256_slli_epi16(a, n);
}

// The bytes of `a` moved up by N (1..16), the first N taking the last of
// `before`. `across` is across(before, a), shared by the shifts of one pair.
inline Bytes across(Bytes before, Bytes a) noexcept {
  return _mm256_permute2x128_si256(before, a, 0x21);
}
template <int N>
inline Bytes back(Bytes a, Bytes across) noexcept {
  return _mm256_alignr_epi8(a, across, 16 - N);
}

}  // namespace brenlow::simd::avx2

#endif
