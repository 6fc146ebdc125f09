// The extended grapheme cluster rules (UAX #29, Unicode 13.0) that look
// only at the two code points around a position, in the annex's order. The
// breaker and its shortcuts are built from, and checked against, this one
// function.
#pragma once

#include <cstdint>

#include "unicode/data/properties.h"

namespace brenlow::unicode {

enum class Pair : std::uint8_t {
  kBreak,  // whatever precedes the pair
  kKeep,   // whatever precedes the pair
  // ZWJ before Extended_Pictographic: kept only after ExtPict Extend* (GB11).
  kPictographicZwj,
  // RI before RI: kept only after an even number of RI (GB12, GB13).
  kRegionalPair,
};

constexpr bool is_control(GraphemeClass c) {
  return c == GraphemeClass::Control || c == GraphemeClass::CR || c == GraphemeClass::LF;
}

// GB3-GB9b, and which pairs GB11 and GB12/GB13 leave to what comes before;
// GB999 for the rest. GB1 and GB2 (the ends of the text) are the caller's.
constexpr Pair pair_rule(GraphemeClass before, GraphemeClass after) {
  using G = GraphemeClass;
  if (before == G::CR && after == G::LF) return Pair::kKeep;         // GB3
  if (is_control(before) || is_control(after)) return Pair::kBreak;  // GB4, GB5
  switch (before) {                                                  // GB6-GB8
    case G::L:
      if (after == G::L || after == G::V || after == G::LV || after == G::LVT) return Pair::kKeep;
      break;
    case G::LV:
    case G::V:
      if (after == G::V || after == G::T) return Pair::kKeep;
      break;
    case G::LVT:
    case G::T:
      if (after == G::T) return Pair::kKeep;
      break;
    default:
      break;
  }
  if (after == G::Extend || after == G::ZWJ || after == G::SpacingMark)
    return Pair::kKeep;                          // GB9, GB9a
  if (before == G::Prepend) return Pair::kKeep;  // GB9b
  if (before == G::ZWJ && after == G::Extended_Pictographic) return Pair::kPictographicZwj;  // GB11
  if (before == G::Regional_Indicator && after == G::Regional_Indicator) {
    return Pair::kRegionalPair;  // GB12, GB13
  }
  return Pair::kBreak;  // GB999
}

}  // namespace brenlow::unicode
