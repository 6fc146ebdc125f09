// Compiled with -mavx2, as only support/utf8_avx2.cpp is besides.
//
// The rule for AVX2 code: an inline function or a template instance is
// emitted by every file that uses it, and the linker keeps any one of the
// copies. Were one that another file uses too (from a shared header, or from
// the C++ library, std::array's operator[] say) compiled here, the linker
// could keep the copy with AVX2 instructions and other files would call it
// on processors without AVX2. So this file instantiates the shared templates
// only over Avx2Vector, which no other file uses, calls no other inline
// function that is not built over it but the vector operations of
// support/simd/avx2.h, which only AVX2 files include (the tables are plain
// arrays), and the rest of the library reaches it only through the
// out-of-line functions of chunks_avx2.h.
#include "unicode/line_break/fast/prose/chunks_avx2.h"

#include "unicode/line_break/fast/prose/classify_avx2.h"

namespace brenlow::unicode::line_break::prose {

static_assert(Avx2Classifier::kWidth == kAvx2Width);

Run fill_avx2(const unsigned char* p, const unsigned char* end, State state, const Tables& tables,
              Window& window) noexcept {
  return Chunks<Avx2Classifier>::fill(p, end, state, tables, window);
}

Masks classify_avx2(const unsigned char* p) noexcept {
  return Avx2Classifier::classify(p);
}

void breaks_avx2(const unsigned char* p, int count, Bits before, ChunkBreaks* out) noexcept {
  Avx2Classifier::Carry carry = Avx2Classifier::carry_in(before);
  for (int i = 0; i < count; ++i)
    out[i] = Avx2Classifier::breaks(p + i * kAvx2Width, carry);
}

}  // namespace brenlow::unicode::line_break::prose
