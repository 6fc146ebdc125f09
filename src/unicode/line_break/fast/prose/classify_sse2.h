// The prose masks of sixteen bytes (support/simd/vector128.h): SSE2, which
// every x86-64 processor has, or SIMD128 in the wasm32 build. The names say
// SSE2 after the instruction set these kernels were first written for.
#pragma once

#include "support/simd/vector128.h"

#if defined(BRENLOW_HAS_VECTOR128)

#include "unicode/line_break/fast/prose/classify.h"

namespace brenlow::unicode::line_break::prose {

struct Sse2Vector : simd::vector128::Vector {
  // Bit i set when byte i has its top bit set.
  static Bits bits(Bytes a) noexcept { return static_cast<Bits>(simd::vector128::top_bits(a)); }
  // No byte shuffle before SSSE3: the masks come from compares.
  static constexpr bool kHasShuffle = false;
};

using Sse2Classifier = Classifier<Sse2Vector>;

}  // namespace brenlow::unicode::line_break::prose

#endif
