// Finding the last grapheme cluster boundary before a limit by looking back
// from the limit, instead of walking every cluster from the start: the
// splitter's shortcut, which needs only the boundary where a piece ends.
#pragma once

#include <cstddef>

#include "support/utf8.h"
#include "unicode/data/properties.h"
#include "unicode/grapheme/fast/ascii_pairs.h"
#include "unicode/grapheme/fast/pair_table.h"

namespace brenlow::unicode::grapheme_fast {

namespace checks {

// The look back stops only at the pairs that GB11 and GB12/GB13 decide from
// further back; pair_rule() settles every other pair alone.
constexpr bool only_two_pairs_need_more_than_the_pair() {
  using G = GraphemeClass;
  for (int before = 0; before < kGraphemeClassCount; ++before) {
    for (int after = 0; after < kGraphemeClassCount; ++after) {
      const auto b = static_cast<G>(before);
      const auto a = static_cast<G>(after);
      const Pair rule = pair_rule(b, a);
      const bool settled = rule == Pair::kBreak || rule == Pair::kKeep;
      const bool gb11 = b == G::ZWJ && a == G::Extended_Pictographic;
      const bool gb12_13 = b == G::Regional_Indicator && a == G::Regional_Indicator;
      if (settled == (gb11 || gb12_13)) return false;
    }
  }
  return true;
}
static_assert(only_two_pairs_need_more_than_the_pair());

}  // namespace checks

// The last cluster boundary of `text` (well-formed UTF-8) in (start, limit],
// where `start` is a cluster boundary and limit < text's length; 0 when the
// code points around the positions do not settle it alone.
//
// Looks back from `limit`, one code point at a time, while pair_rule() keeps
// the two code points around the position together, and stops at the first
// position it breaks (GB3-GB9b and GB999 decide from the pair alone, so such
// a position is a boundary whatever comes before). Gives up with 0 at a pair
// that GB11 or GB12/GB13 decide from further back (ZWJ before a pictograph,
// two regional indicators), and when it reaches `start` without a boundary,
// that is when the cluster at `start` reaches beyond `limit`: the caller
// then walks the clusters from `start`. It reads nothing before `start`.
inline std::size_t last_boundary_by_pairs(const unsigned char* text, std::size_t start,
                                          std::size_t limit) noexcept {
  const unsigned char* const floor = text + start;
  const unsigned char* p = text + limit;
  while (utf8::is_continuation(*p))
    --p;
  if (p == floor) return 0;
  // Two ASCII code points: settled by their bytes.
  if (p[0] < 0x80 && p[-1] < 0x80 && ascii_pair_is_boundary(p[-1], p[0])) {
    return static_cast<std::size_t>(p - text);
  }
  const unsigned char* next = p;
  GraphemeClass after = grapheme_class(utf8::decode(next));
  while (p > floor) {
    const unsigned char* const before_start = utf8::previous_code_point(p);
    const unsigned char* decoded = before_start;
    const GraphemeClass before = grapheme_class(utf8::decode(decoded));
    switch (pair_of(before, after)) {
      case Pair::kBreak:
        return static_cast<std::size_t>(p - text);
      case Pair::kKeep:
        after = before;
        p = before_start;
        break;
      default:
        return 0;
    }
  }
  return 0;
}

}  // namespace brenlow::unicode::grapheme_fast
