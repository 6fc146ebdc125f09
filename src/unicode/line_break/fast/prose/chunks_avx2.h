// The prose chunks with AVX2, 32 bytes at a time: compiled apart, for AVX2
// alone (chunks_avx2.cpp), and called only on processors that have it. This
// header itself holds no AVX2 code.
#pragma once

#include "unicode/line_break/fast/prose/chunks.h"

namespace brenlow::unicode::line_break::prose {

inline constexpr int kAvx2Width = 32;

// Chunks<Avx2Classifier>::fill().
Run fill_avx2(const unsigned char* p, const unsigned char* end, State state, const Tables& tables,
              Window& window) noexcept;

// Avx2Classifier::classify(), for the tests.
Masks classify_avx2(const unsigned char* p) noexcept;

// Avx2Classifier::breaks() of `count` chunks from `p` in turn, the first
// after a code point that allows `before` (kAfter* bits), for the tests.
void breaks_avx2(const unsigned char* p, int count, Bits before, ChunkBreaks* out) noexcept;

}  // namespace brenlow::unicode::line_break::prose
