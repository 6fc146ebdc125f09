// What a path of the line breaker reports when it stops. A path takes the
// text and limit of one walk (scan.h) from a byte and a state, and returns
// where it stopped and the state there; it writes to nothing of its caller's.
#pragma once

#include "unicode/line_break/scan.h"
#include "unicode/line_break/state_table.h"

namespace brenlow::unicode::line_break {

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
