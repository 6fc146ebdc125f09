// The path for words of letters and marks in two bytes (Cyrillic, Greek,
// Arabic, Hebrew, accented Latin) or three (Devanagari, Thai and the other
// scripts of India and South-East Asia): after a letter, letters neither
// break (LB28) nor change the state but for AL against HL, and marks attach
// (LB9).
#pragma once

#include "unicode/data/line_break_by_bytes.h"
#include "unicode/line_break/state_table.h"
#include "unicode/line_break/walk.h"

namespace brenlow::unicode::line_break {

constexpr bool is_letter_state(State s) {
  return s == plain_state(C::AL) || s == plain_state(C::HL);
}

constexpr bool words_follow_the_table() {
  for (const C letter : {C::AL, C::HL}) {
    for (const C c : {C::AL, C::HL, C::CM}) {
      const Transition t = transition(plain_state(letter), c);
      if (step_of(t) != Step::kNone) return false;
      if (next_state(t) != plain_state(c == C::CM ? letter : c)) return false;
    }
  }
  return true;
}

static_assert(words_follow_the_table());

// Entered at a two- or three-byte sequence in the plain state of AL or HL.
// Takes the letters (AL, HL) and marks (CM) of two and three bytes that
// follow; stops before any other code point, having found no break, and
// leaves the plain state of the last letter.
inline Progress letter_word(const Scan& scan, const unsigned char* p, State s) noexcept {
  const unsigned char* const end = scan.end;
  while (p < end) {
    const unsigned char lead = *p;
    C k;
    const unsigned char* next;
    if (lead >= 0xC2 && lead < 0xE0) {
      k = line_break_class_of_two_bytes(p);
      next = p + 2;
    } else if (lead >= 0xE0 && lead < 0xF0) {
      k = line_break_class_of_three_bytes(p);
      next = p + 3;
    } else {
      break;
    }
    if (k == C::AL || k == C::HL) {
      s = plain_state(k);
    } else if (k != C::CM) {
      break;
    }
    p = next;
  }
  return {p, s, nullptr, nullptr, false};
}

}  // namespace brenlow::unicode::line_break
