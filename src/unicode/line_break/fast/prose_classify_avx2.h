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
};

using Avx2Classifier = Classifier<Avx2Vector>;

}  // namespace brenlow::unicode::prose

#endif
