// measure() 16 bytes at a time with SIMD128: the check of utf8_blocks.h, as
// utf8_avx2.cpp makes it 32 bytes at a time on x86-64, on the operations of
// support/simd/simd128.h. Compiled into the SIMD128 module alone.
#if defined(__wasm_simd128__)

#include "support/utf8_simd128.h"

#include <cstdint>

#include "support/simd/simd128.h"
#include "support/utf8_blocks.h"

namespace brenlow::utf8 {

namespace {

namespace simd128 = simd::simd128;

struct Simd128 {
  using Bytes = simd128::Bytes;
  static constexpr int kWidth = simd128::kWidth;

  static Bytes load_aligned(const unsigned char* p) noexcept { return simd128::load_aligned(p); }
  static Bytes zero() noexcept { return simd128::zero(); }
  static Bytes all(int byte) noexcept { return simd128::all(byte); }
  static Bytes both(Bytes a, Bytes b) noexcept { return simd128::both(a, b); }
  static Bytes either(Bytes a, Bytes b) noexcept { return simd128::either(a, b); }
  static Bytes differ(Bytes a, Bytes b) noexcept { return simd128::differ(a, b); }
  static Bytes equal(Bytes a, Bytes b) noexcept { return simd128::equal(a, b); }
  static Bytes subtract_saturated(Bytes a, Bytes b) noexcept {
    return simd128::subtract_saturated(a, b);
  }
  static bool none(Bytes a) noexcept { return simd128::none(a); }
  static Bytes table(const unsigned char (&entries)[16]) noexcept {
    return simd128::table(entries);
  }
  static Bytes lookup(Bytes table, Bytes nibbles) noexcept {
    return simd128::lookup(table, nibbles);
  }
  static Bytes high_nibbles(Bytes a) noexcept { return simd128::high_nibbles(a); }
  template <int N>
  static Bytes back(Bytes a, Bytes before) noexcept {
    return simd128::back<N>(a, before);
  }
  static bool all_positive(Bytes a) noexcept {
    return simd128::every(simd128::greater(a, simd128::zero()));
  }
  static Bytes ending(int third, int second, int last) noexcept {
    return wasm_u8x16_make(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                           0xFF, static_cast<std::uint8_t>(third),
                           static_cast<std::uint8_t>(second), static_cast<std::uint8_t>(last));
  }
  static Bytes ending_word(std::uint32_t word) noexcept { return wasm_u32x4_make(0, 0, 0, word); }
  // Four blocks at once: the checks of a block are short next to the
  // branches between them where text mixes ASCII with other bytes.
  static constexpr int kGroup = 4;
  static Bytes least(const Bytes (&group)[4]) noexcept {
    return wasm_i8x16_min(wasm_i8x16_min(group[0], group[1]), wasm_i8x16_min(group[2], group[3]));
  }
  static Bytes least_unsigned(const Bytes (&group)[4]) noexcept {
    return wasm_u8x16_min(wasm_u8x16_min(group[0], group[1]), wasm_u8x16_min(group[2], group[3]));
  }
};

}  // namespace

std::size_t measure_simd128(const char* text) noexcept {
  return VectorCheck<Simd128>::measure(text);
}

}  // namespace brenlow::utf8

#endif
