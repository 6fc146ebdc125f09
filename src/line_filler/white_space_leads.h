// Which UTF-8 lead bytes can start a White_Space character: the shortcut
// that lets trim() stop at most non-ASCII characters without decoding them.
#pragma once

namespace brenlow {

// The White_Space characters beyond ASCII are U+0085 and U+00A0 (lead byte
// C2), U+1680 (E1), U+2000..U+200A, U+2028, U+2029, U+202F, U+205F (E2) and
// U+3000 (E3). A sequence with any other lead byte is no white space.
// tests/unit/trim_test.cpp checks this against the property table for every
// code point.
constexpr bool may_lead_white_space(unsigned char lead) {
  return lead == 0xC2 || lead == 0xE1 || lead == 0xE2 || lead == 0xE3;
}

}  // namespace brenlow
