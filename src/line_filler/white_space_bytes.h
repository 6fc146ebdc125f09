// White_Space beyond ASCII recognised from the UTF-8 bytes, without decoding
// or a table: the shortcut that lets trim() answer every character at a
// line's ends with a few byte comparisons.
#pragma once

#include <cstddef>

namespace brenlow {

// The length of the White_Space character that starts at `p`, the lead byte
// of a well-formed sequence of two to four bytes, or 0 when that character
// is not White_Space. Beyond ASCII these are U+0085 and U+00A0 (C2 85,
// C2 A0), U+1680 (E1 9A 80), U+2000..U+200A (E2 80 80..8A), U+2028, U+2029
// and U+202F (E2 80 A8, A9, AF), U+205F (E2 81 9F) and U+3000 (E3 80 80).
// tests/unit/trim_test.cpp checks this against the property table for every
// code point. Reads no byte past the sequence.
constexpr std::size_t white_space_length(const unsigned char* p) {
  switch (p[0]) {
    case 0xC2:
      return p[1] == 0x85 || p[1] == 0xA0 ? 2 : 0;
    case 0xE1:
      return p[1] == 0x9A && p[2] == 0x80 ? 3 : 0;
    case 0xE2:
      if (p[1] == 0x80) return p[2] <= 0x8A || p[2] == 0xA8 || p[2] == 0xA9 || p[2] == 0xAF ? 3 : 0;
      return p[1] == 0x81 && p[2] == 0x9F ? 3 : 0;
    case 0xE3:
      return p[1] == 0x80 && p[2] == 0x80 ? 3 : 0;
    default:
      return 0;
  }
}

}  // namespace brenlow
