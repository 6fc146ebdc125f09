// The prose masks of sixteen bytes with SSE2 (support/simd/sse2.h), which
// every x86-64 processor has.
#pragma once

#if defined(__SSE2__)

#include "support/simd/sse2.h"
#include "unicode/line_break/fast/prose/classify.h"

namespace brenlow::unicode::line_break::prose {

struct Sse2Vector : simd::sse2::Vector {
  // Bit i set when byte i has its top bit set.
  static Bits bits(Bytes a) noexcept { return static_cast<Bits>(simd::sse2::top_bits(a)); }
  // No byte shuffle before SSSE3: the masks come from compares.
  static constexpr bool kHasShuffle = false;
};

using Sse2Classifier = Classifier<Sse2Vector>;

}  // namespace brenlow::unicode::line_break::prose

#endif
