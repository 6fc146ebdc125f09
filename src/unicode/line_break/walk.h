// The text and limit of one walk of the line breaker, and what a path of
// it reports when it stops. A path takes the walk's Scan from a byte and a
// state, and returns where it stopped and the state there; it writes to
// nothing of its caller's.
#pragma once

#include <cstddef>

#include "unicode/line_break/state_table.h"

namespace brenlow::unicode::line_break {

struct Scan {
  const unsigned char* begin;
  const unsigned char* end;
  // The first byte beyond the caller's limit: a break before a byte from
  // here on is beyond it.
  const unsigned char* stop;
};

constexpr const unsigned char* stop_for(const unsigned char* begin, const unsigned char* end,
                                        std::size_t limit) {
  return limit < static_cast<std::size_t>(end - begin) ? begin + limit + 1 : end;
}

struct Progress {
  const unsigned char* next;   // the first byte not taken
  State state;                 // the state before `next`
  const unsigned char* noted;  // the last break within the limit, or null
  // The first break beyond the limit, or null. A path stops there once it
  // has taken the code point after the break.
  const unsigned char* beyond;
  bool mandatory;  // the break at `beyond` is mandatory
};

}  // namespace brenlow::unicode::line_break
