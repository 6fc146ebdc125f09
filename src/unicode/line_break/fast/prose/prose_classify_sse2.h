// The prose masks of sixteen bytes with SSE2 (support/simd/sse2.h), which
// every x86-64 processor has.
#pragma once

#if defined(__SSE2__)

#include "support/simd/sse2.h"
#include "unicode/line_break/fast/prose/prose_classify.h"

namespace brenlow::unicode::prose {

struct Sse2Vector {
  using Bytes = simd::sse2::Bytes;
  static constexpr int kWidth = simd::sse2::kWidth;

  static Bytes load(const unsigned char* p) noexcept { return simd::sse2::load(p); }
  static Bytes all(int byte) noexcept { return simd::sse2::all(byte); }
  static Bytes equal(Bytes a, Bytes b) noexcept { return simd::sse2::equal(a, b); }
  static Bytes greater(Bytes a, Bytes b) noexcept { return simd::sse2::greater(a, b); }  // signed
  static Bytes add(Bytes a, Bytes b) noexcept { return simd::sse2::add(a, b); }
  static Bytes either(Bytes a, Bytes b) noexcept { return simd::sse2::either(a, b); }
  // Bit i set when byte i has its top bit set.
  static Bits bits(Bytes a) noexcept { return static_cast<Bits>(simd::sse2::top_bits(a)); }
  // No byte shuffle before SSSE3: the masks come from compares.
  static constexpr bool kHasShuffle = false;
};

using Sse2Classifier = Classifier<Sse2Vector>;

}  // namespace brenlow::unicode::prose

#endif
