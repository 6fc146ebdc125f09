// pair_rule() for every pair of grapheme classes, worked out by the compiler
// from the rule itself: one load instead of the rule's chain of tests.
#pragma once

#include <array>

#include "unicode/grapheme/pair_rule.h"

namespace brenlow::unicode::grapheme_fast {

inline constexpr int kClasses = kGraphemeClassCount;

inline constexpr std::array<Pair, kClasses* kClasses> kPairTable = [] {
  std::array<Pair, kClasses * kClasses> table{};
  for (int before = 0; before < kClasses; ++before) {
    for (int after = 0; after < kClasses; ++after) {
      table[before * kClasses + after] =
          pair_rule(static_cast<GraphemeClass>(before), static_cast<GraphemeClass>(after));
    }
  }
  return table;
}();

inline Pair pair_of(GraphemeClass before, GraphemeClass after) noexcept {
  return kPairTable[static_cast<int>(before) * kClasses + static_cast<int>(after)];
}

}  // namespace brenlow::unicode::grapheme_fast
