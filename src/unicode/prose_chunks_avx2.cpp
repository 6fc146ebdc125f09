// Compiled with -mavx2. Everything AVX2 in it belongs to Avx2Vector,
// Classifier<Avx2Vector> and Chunks<Avx2Classifier>, which no other file
// instantiates.
#include "unicode/prose_chunks_avx2.h"

#include "unicode/prose_classify_avx2.h"

namespace brenlow::unicode::prose {

static_assert(Avx2Classifier::kWidth == kAvx2Width);

Run skip_avx2(const unsigned char* p, const unsigned char* end, const unsigned char* stop, Row& row,
              const unsigned char*& noted, const unsigned char*& scalar_until,
              const Tables& tables) noexcept {
  return Chunks<Avx2Classifier>::skip(p, end, stop, row, noted, scalar_until, tables);
}

Masks classify_avx2(const unsigned char* p) noexcept {
  return Avx2Classifier::classify(p);
}

}  // namespace brenlow::unicode::prose
