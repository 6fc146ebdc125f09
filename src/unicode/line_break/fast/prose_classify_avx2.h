// The prose masks of thirty-two bytes with AVX2, for the processors that
// have it; only code compiled for AVX2 may include it.
#pragma once

#if defined(__AVX2__)

#include <immintrin.h>

#include "unicode/line_break/fast/prose_classify.h"

namespace brenlow::unicode::prose {

struct Avx2Vector {
  using Bytes = __m256i;
  static constexpr int kWidth = 32;

  static Bytes load(const unsigned char* p) noexcept {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  static Bytes all(int byte) noexcept { return _mm256_set1_epi8(static_cast<char>(byte)); }
  static Bytes equal(Bytes a, Bytes b) noexcept { return _mm256_cmpeq_epi8(a, b); }
  static Bytes greater(Bytes a, Bytes b) noexcept { return _mm256_cmpgt_epi8(a, b); }  // signed
  static Bytes add(Bytes a, Bytes b) noexcept { return _mm256_add_epi8(a, b); }
  static Bytes either(Bytes a, Bytes b) noexcept { return _mm256_or_si256(a, b); }
  // Bit i set when byte i has its top bit set.
  static Bits bits(Bytes a) noexcept {
    return static_cast<Bits>(static_cast<unsigned>(_mm256_movemask_epi8(a)));
  }

  // A byte shuffle: each byte's table entry by the nibble it holds.
  static constexpr bool kHasShuffle = true;
  static Bytes both(Bytes a, Bytes b) noexcept { return _mm256_and_si256(a, b); }
  static Bytes table(const unsigned char (&entries)[16]) noexcept {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(entries)));
  }
  static Bytes lookup(Bytes table, Bytes nibbles) noexcept {
    return _mm256_shuffle_epi8(table, nibbles);
  }
  // Shifts of 16-bit lanes: a byte's top bit after shift_left(a, n) is its
  // own bit 7 - n, and the high nibbles, once masked, are the bytes' own.
  static Bytes shift_right_4(Bytes a) noexcept { return _mm256_srli_epi16(a, 4); }
  static Bytes shift_left(Bytes a, int n) noexcept { return _mm256_slli_epi16(a, n); }
  // The bytes of `a` moved up by one, byte 0 taking the last of `before`.
  static Bytes shift_in(Bytes a, Bytes before) noexcept {
    return _mm256_alignr_epi8(a, _mm256_permute2x128_si256(before, a, 0x21), 15);
  }
};

using Avx2Classifier = Classifier<Avx2Vector>;

}  // namespace brenlow::unicode::prose

#endif
