// Grapheme cluster boundaries next to ASCII, answered from the bytes alone.
// An ASCII code point is Control, CR, LF or Other (none is Prepend, Extend,
// SpacingMark or Extended_Pictographic), so what pair_rule() gives next to
// it follows from its byte; the static_asserts below hold that against the
// rule for every byte and class. That the table gives ASCII these classes
// is checked by tests/unit/grapheme_shortcuts_test.cpp.
#pragma once

#include "unicode/grapheme/pair_rule.h"

namespace brenlow::unicode::grapheme_fast {

// The grapheme class of an ASCII byte, as the Unicode data assigns it.
constexpr GraphemeClass ascii_grapheme_class(unsigned char byte) {
  if (byte == '\r') return GraphemeClass::CR;
  if (byte == '\n') return GraphemeClass::LF;
  if (byte < 0x20 || byte == 0x7F) return GraphemeClass::Control;
  return GraphemeClass::Other;
}

// Between two ASCII code points: a boundary everywhere but inside CR LF.
constexpr bool ascii_pair_is_boundary(unsigned char before, unsigned char after) {
  return !(before == '\r' && after == '\n');
}

// Before an ASCII code point, after one of any class: no boundary inside
// CR LF, nor after a Prepend unless the ASCII is a control (GB9b, GB5).
// Never GB11 or GB12/GB13: those need a pictograph or a regional indicator
// after the position.
constexpr bool keeps_before_ascii(GraphemeClass before, unsigned char after) {
  const GraphemeClass c = ascii_grapheme_class(after);
  return (before == GraphemeClass::CR && c == GraphemeClass::LF) ||
         (before == GraphemeClass::Prepend && !is_control(c));
}

namespace checks {

constexpr bool ascii_pairs_follow_the_rule() {
  for (int before = 0; before < 0x80; ++before) {
    for (int after = 0; after < 0x80; ++after) {
      const auto b = static_cast<unsigned char>(before);
      const auto a = static_cast<unsigned char>(after);
      const Pair rule = pair_rule(ascii_grapheme_class(b), ascii_grapheme_class(a));
      if (rule != (ascii_pair_is_boundary(b, a) ? Pair::kBreak : Pair::kKeep)) return false;
    }
  }
  return true;
}
static_assert(ascii_pairs_follow_the_rule());

constexpr bool any_class_before_ascii_follows_the_rule() {
  for (int before = 0; before < kGraphemeClassCount; ++before) {
    for (int after = 0; after < 0x80; ++after) {
      const auto b = static_cast<GraphemeClass>(before);
      const auto a = static_cast<unsigned char>(after);
      const Pair rule = pair_rule(b, ascii_grapheme_class(a));
      if (rule != (keeps_before_ascii(b, a) ? Pair::kKeep : Pair::kBreak)) return false;
    }
  }
  return true;
}
static_assert(any_class_before_ascii_follows_the_rule());

}  // namespace checks

}  // namespace brenlow::unicode::grapheme_fast
