// The prose masks of thirty-two bytes with AVX2 (support/simd/avx2.h), for
// the processors that have it; only code compiled for AVX2 may include it.
#pragma once

#if defined(__AVX2__)

#include "support/simd/avx2.h"
#include "unicode/line_break/fast/prose/classify.h"

namespace brenlow::unicode::line_break::prose {

struct Avx2Vector {
  using Bytes = simd::avx2::Bytes;
  static constexpr int kWidth = simd::avx2::kWidth;

  static Bytes load(const unsigned char* p) noexcept { return simd::avx2::load(p); }
  static Bytes all(int byte) noexcept { return simd::avx2::all(byte); }
  static Bytes equal(Bytes a, Bytes b) noexcept { return simd::avx2::equal(a, b); }
  static Bytes greater(Bytes a, Bytes b) noexcept { return simd::avx2::greater(a, b); }  // signed
  static Bytes add(Bytes a, Bytes b) noexcept { return simd::avx2::add(a, b); }
  static Bytes either(Bytes a, Bytes b) noexcept { return simd::avx2::either(a, b); }
  // Bit i set when byte i has its top bit set.
  static Bits bits(Bytes a) noexcept { return static_cast<Bits>(simd::avx2::top_bits(a)); }

  // A byte shuffle: each byte's table entry by the nibble it holds.
  static constexpr bool kHasShuffle = true;
  static Bytes both(Bytes a, Bytes b) noexcept { return simd::avx2::both(a, b); }
  static Bytes table(const unsigned char (&entries)[16]) noexcept {
    return simd::avx2::table(entries);
  }
  static Bytes lookup(Bytes table, Bytes nibbles) noexcept {
    return simd::avx2::lookup(table, nibbles);
  }
  static Bytes shift_right_4(Bytes a) noexcept { return simd::avx2::shift_right_4(a); }
  static Bytes shift_left(Bytes a, int n) noexcept { return simd::avx2::shift_left(a, n); }
  // The bytes of `a` moved up by one, byte 0 taking the last of `before`.
  static Bytes shift_in(Bytes a, Bytes before) noexcept {
    return simd::avx2::back<1>(a, simd::avx2::across(before, a));
  }
};

using Avx2Classifier = Classifier<Avx2Vector>;

}  // namespace brenlow::unicode::line_break::prose

#endif
