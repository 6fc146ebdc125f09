// The prose masks of sixteen bytes (support/simd/vector128.h): SSE2, which
// every x86-64 processor has, or SIMD128 in the wasm32 build. The names say
// SSE2 after the instruction set these kernels were first written for.
#pragma once

#include "support/simd/vector128.h"

#if defined(BRENLOW_HAS_VECTOR128)

#include "unicode/line_break/fast/prose/prose_classify.h"

namespace brenlow::unicode::prose {

struct Sse2Vector {
  using Bytes = simd::vector128::Bytes;
  static constexpr int kWidth = simd::vector128::kWidth;

  static Bytes load(const unsigned char* p) noexcept { return simd::vector128::load(p); }
  static Bytes all(int byte) noexcept { return simd::vector128::all(byte); }
  static Bytes equal(Bytes a, Bytes b) noexcept { return simd::vector128::equal(a, b); }
  static Bytes greater(Bytes a, Bytes b) noexcept {
    return simd::vector128::greater(a, b);
  }  // signed
  static Bytes add(Bytes a, Bytes b) noexcept { return simd::vector128::add(a, b); }
  static Bytes either(Bytes a, Bytes b) noexcept { return simd::vector128::either(a, b); }
  // Bit i set when byte i has its top bit set.
  static Bits bits(Bytes a) noexcept { return static_cast<Bits>(simd::vector128::top_bits(a)); }
  // No byte shuffle before SSSE3: the masks come from compares.
  static constexpr bool kHasShuffle = false;
};

using Sse2Classifier = Classifier<Sse2Vector>;

}  // namespace brenlow::unicode::prose

#endif
