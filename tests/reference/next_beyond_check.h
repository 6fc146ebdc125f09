// next_beyond() checked at every limit of a text against the text's
// opportunities: the first one beyond the limit, and `last` moved to the
// last one at or before it (left alone when there is none).
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "reference_model.h"
#include "unicode/line_break/line_breaker.h"

namespace brenlow::reference {

inline ::testing::AssertionResult next_beyond_agrees_at_every_limit(
    const std::string& text, const std::vector<LineBreak>& all) {
  for (std::size_t limit = 0; limit <= text.size(); ++limit) {
    unicode::LineBreaker breaker(text);
    std::size_t last = SIZE_MAX;
    unicode::BreakOpportunity beyond{};
    const bool got = breaker.next_beyond(limit, last, beyond);
    std::size_t expected_last = SIZE_MAX;
    std::size_t i = 0;
    while (i < all.size() && all[i].offset <= limit)
      expected_last = all[i++].offset;
    const bool same =
        last == expected_last && got == (i < all.size()) &&
        (!got || (beyond.offset == all[i].offset && beyond.mandatory == all[i].mandatory));
    if (!same) {
      auto failure = ::testing::AssertionFailure();
      failure << text << " at limit " << limit << ": last " << last << " (expected "
              << expected_last << "), ";
      if (got) {
        failure << "beyond " << beyond.offset << (beyond.mandatory ? " mandatory" : "");
      } else {
        failure << "none beyond";
      }
      if (i < all.size()) {
        failure << " (expected " << all[i].offset << (all[i].mandatory ? " mandatory)" : ")");
      } else {
        failure << " (expected none)";
      }
      return failure;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace brenlow::reference
