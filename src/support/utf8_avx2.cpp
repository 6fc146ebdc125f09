// measure() 32 bytes at a time with AVX2: the check of utf8_blocks.h on the
// operations of support/simd/avx2.h.
//
// Compiled with -mavx2. Every function here that holds AVX2 code has
// internal linkage: the vocabulary below is in an unnamed namespace, so the
// check made from utf8_blocks.h for it is this file's own; and nothing
// inline from other headers or the C++ library is called (the tables are
// plain arrays) but the vector operations of support/simd/avx2.h, which only
// files compiled for AVX2 include. So no copy of a function that other
// files share can come from here with AVX2 instructions in it.
#include "support/utf8_avx2.h"

#include <cstdint>

#include "support/simd/avx2.h"
#include "support/utf8_blocks.h"

namespace brenlow::utf8 {

namespace {

namespace avx2 = simd::avx2;

struct Avx2 {
  using Bytes = avx2::Bytes;
  static constexpr int kWidth = avx2::kWidth;

  static Bytes load_aligned(const unsigned char* p) noexcept { return avx2::load_aligned(p); }
  static Bytes zero() noexcept { return avx2::zero(); }
  static Bytes all(int byte) noexcept { return avx2::all(byte); }
  static Bytes both(Bytes a, Bytes b) noexcept { return avx2::both(a, b); }
  static Bytes either(Bytes a, Bytes b) noexcept { return avx2::either(a, b); }
  static Bytes differ(Bytes a, Bytes b) noexcept { return avx2::differ(a, b); }
  static Bytes equal(Bytes a, Bytes b) noexcept { return avx2::equal(a, b); }
  static Bytes subtract_saturated(Bytes a, Bytes b) noexcept {
    return avx2::subtract_saturated(a, b);
  }
  static bool none(Bytes a) noexcept { return avx2::none(a); }
  static Bytes table(const unsigned char (&entries)[16]) noexcept { return avx2::table(entries); }
  static Bytes lookup(Bytes table, Bytes nibbles) noexcept { return avx2::lookup(table, nibbles); }
  static Bytes high_nibbles(Bytes a) noexcept {
    return avx2::both(avx2::shift_right_4(a), avx2::all(0x0F));
  }
  // The last sixteen bytes of `before` and the first of `a` are shifted in
  // across the middle of the vector.
  template <int N>
  static Bytes back(Bytes a, Bytes before) noexcept {
    return avx2::back<N>(a, avx2::across(before, a));
  }
  static bool all_positive(Bytes a) noexcept {
    return avx2::top_bits(avx2::greater(a, avx2::zero())) == 0xFFFFFFFFu;
  }
  static Bytes ending(int third, int second, int last) noexcept {
    return _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                            -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, static_cast<char>(third),
                            static_cast<char>(second), static_cast<char>(last));
  }
  static Bytes ending_word(std::uint32_t word) noexcept {
    return _mm256_setr_epi32(0, 0, 0, 0, 0, 0, 0, static_cast<int>(word));
  }
  // Four blocks, 128 bytes, at once: in text that mixes ASCII with other
  // bytes, whether one block is ASCII is hard to predict, whether four are
  // much less so.
  static constexpr int kGroup = 4;
  static Bytes least(const Bytes (&group)[4]) noexcept {
    return _mm256_min_epi8(_mm256_min_epi8(group[0], group[1]),
                           _mm256_min_epi8(group[2], group[3]));
  }
  static Bytes least_unsigned(const Bytes (&group)[4]) noexcept {
    return _mm256_min_epu8(_mm256_min_epu8(group[0], group[1]),
                           _mm256_min_epu8(group[2], group[3]));
  }
};

}  // namespace

std::size_t measure_avx2(const char* text) noexcept {
  return VectorCheck<Avx2>::measure(text);
}

}  // namespace brenlow::utf8
