// Every break opportunity of a text in turn, for the tests that want them
// all: the breaker asked for the first beyond no limit, again and again.
#pragma once

#include <cstddef>

#include "unicode/line_break/line_breaker.h"

namespace brenlow::test {

// Stores the next opportunity and returns true, or returns false when all
// have been given.
inline bool next_break(unicode::LineBreaker& breaker, unicode::BreakOpportunity& out) {
  std::size_t ignored;
  return breaker.next_beyond(0, ignored, out);
}

}  // namespace brenlow::test
