// The prose masks of sixteen bytes with SSE2, which every x86-64 processor
// has.
#pragma once

#if defined(__SSE2__)

#include <emmintrin.h>

#include "unicode/line_break/fast/prose_classify.h"

namespace brenlow::unicode::prose {

struct Sse2Vector {
  using Bytes = __m128i;
  static constexpr int kWidth = 16;

  static Bytes load(const unsigned char* p) noexcept {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
  static Bytes all(int byte) noexcept { return _mm_set1_epi8(static_cast<char>(byte)); }
  static Bytes equal(Bytes a, Bytes b) noexcept { return _mm_cmpeq_epi8(a, b); }
  static Bytes greater(Bytes a, Bytes b) noexcept { return _mm_cmpgt_epi8(a, b); }  // signed
  static Bytes add(Bytes a, Bytes b) noexcept { return _mm_add_epi8(a, b); }
  static Bytes either(Bytes a, Bytes b) noexcept { return _mm_or_si128(a, b); }
  // Bit i set when byte i has its top bit set.
  static Bits bits(Bytes a) noexcept { return static_cast<Bits>(_mm_movemask_epi8(a)); }
  // No byte shuffle before SSSE3: the masks come from compares.
  static constexpr bool kHasShuffle = false;
};

using Sse2Classifier = Classifier<Sse2Vector>;

}  // namespace brenlow::unicode::prose

#endif
