// White_Space beyond ASCII recognised from the UTF-8 bytes, without decoding:
// the shortcut that lets trim() answer every character at a line's ends
// with a few operations.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brenlow {

// Beyond ASCII, White_Space is U+0085 and U+00A0 (C2 85, C2 A0), and of
// three bytes U+1680 (E1 9A 80), U+2000..U+200A (E2 80 80..8A), U+2028,
// U+2029 and U+202F (E2 80 A8, A9, AF), U+205F (E2 81 9F) and U+3000
// (E3 80 80). The tests take the bytes as one number, the first highest,
// and test it without a branch: at the ends of lines of CJK text the
// leads E3 (kana, the ideographic comma and full stop) and E4..E9
// (ideographs) alternate, which a test by lead mispredicts.
constexpr bool is_two_byte_white_space(std::uint32_t two) {
  return (two == 0xC285) | (two == 0xC2A0);
}

inline constexpr std::uint32_t kThreeByteWhiteSpace[] = {
    0xE19A80, 0xE28080, 0xE28081, 0xE28082, 0xE28083, 0xE28084, 0xE28085, 0xE28086, 0xE28087,
    0xE28088, 0xE28089, 0xE2808A, 0xE280A8, 0xE280A9, 0xE280AF, 0xE2819F, 0xE38080,
};

// The three-byte ones in a table of 64 slots, each in the slot that a
// multiplication gives it, so that one load and one comparison test a
// number; the other slots hold what no three bytes make.
struct ThreeByteSlots {
  std::uint32_t multiplier;
  std::uint32_t at[64];
  constexpr unsigned slot(std::uint32_t three) const {
    return static_cast<std::uint32_t>(three * multiplier) >> 26;
  }
};

constexpr ThreeByteSlots make_three_byte_slots() {
  for (std::uint32_t multiplier = 0x9E3779B1u;; multiplier += 2) {
    ThreeByteSlots slots{multiplier, {}};
    for (std::uint32_t& slot : slots.at)
      slot = 0xFFFFFFFFu;
    bool distinct = true;
    for (const std::uint32_t three : kThreeByteWhiteSpace) {
      std::uint32_t& slot = slots.at[slots.slot(three)];
      distinct = distinct && slot == 0xFFFFFFFFu;
      slot = three;
    }
    if (distinct) return slots;
  }
}

inline constexpr ThreeByteSlots kThreeByteSlots = make_three_byte_slots();

constexpr bool is_three_byte_white_space(std::uint32_t three) {
  return kThreeByteSlots.at[kThreeByteSlots.slot(three)] == three;
}

constexpr std::uint32_t two_bytes(const unsigned char* p) {
  return std::uint32_t{p[0]} << 8 | p[1];
}
constexpr std::uint32_t three_bytes(const unsigned char* p) {
  return std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
}

// The length of the White_Space character that starts at `p`, the lead byte
// of a well-formed sequence of two to four bytes, or 0 when that character
// is not White_Space. tests/unit/trim_test.cpp checks this against the
// property table for every code point. Reads no byte past the sequence.
constexpr std::size_t white_space_length(const unsigned char* p) {
  if (p[0] < 0xE0) return is_two_byte_white_space(two_bytes(p)) ? 2 : 0;
  return is_three_byte_white_space(three_bytes(p)) ? 3 : 0;
}

}  // namespace brenlow
