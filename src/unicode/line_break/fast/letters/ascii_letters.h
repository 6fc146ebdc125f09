// Words of ASCII letters, eight bytes at a time: after a letter, letters
// neither break (LB28) nor change the state.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "unicode/line_break/state_table.h"

namespace brenlow::unicode::line_break {

constexpr bool is_ascii_letter(unsigned char byte) {
  return static_cast<unsigned char>((byte | 0x20) - 'a') < 26;
}

inline constexpr State kLetterState = plain_state(C::AL);

constexpr bool letters_keep_the_state() {
  for (int byte = 0; byte < 128; ++byte) {
    if (is_ascii_letter(static_cast<unsigned char>(byte)) &&
        transition(kLetterState, kAsciiLineBreakClasses[byte]) != kLetterState) {
      return false;
    }
  }
  return true;
}

static_assert(letters_keep_the_state());

// The word-at-a-time scan below takes the first byte of interest as the
// lowest one of the word, which it is only on a little-endian processor.
static_assert(std::endian::native == std::endian::little, "the word scans need little-endian");

// The first byte from `p` that is not an ASCII letter.
inline const unsigned char* skip_ascii_letters(const unsigned char* p,
                                               const unsigned char* end) noexcept {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHigh = 0x8080808080808080u;
  while (end - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    // Fold case, then test each byte's low seven bits for 'a'..'z' by
    // carrying into bit 7, which no byte overflows; a byte that has bit 7
    // set is no letter.
    const std::uint64_t low = (word | 0x20 * kOnes) & ~kHigh;
    const std::uint64_t at_least_a = low + (0x80 - 'a') * kOnes;
    const std::uint64_t above_z = low + (0x80 - 'z' - 1) * kOnes;
    const std::uint64_t others = ~(at_least_a & ~above_z & ~word) & kHigh;
    if (others != 0) return p + __builtin_ctzll(others) / 8;  // little-endian
    p += 8;
  }
  while (p < end && is_ascii_letter(*p))
    ++p;
  return p;
}

}  // namespace brenlow::unicode::line_break
