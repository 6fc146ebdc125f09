// UAX #14 line-break opportunities (Unicode 13.0, default rules LB1-LB31).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "unicode/properties.h"

namespace brenlow::unicode {

struct BreakOpportunity {
  std::size_t offset;  // where the next line would begin; never 0
  bool mandatory;      // after BK, CR, LF or NL (LB4, LB5), and at the end (LB3)
};

// How far the text before a position has matched the number pattern of
// LB25: (PR | PO)? (OP | HY)? NU (NU | SY | IS)* (CL | CP)? (PR | PO)?
enum class NumberState : std::uint8_t {
  kNone,
  kPrefix,  // after PR or PO
  kOpen,    // after OP or HY
  kDigits,  // inside NU (NU | SY | IS)*
  kClosed,  // after the CL or CP that closes a number
};

// Walks the break opportunities of well-formed UTF-8 text in one forward
// pass. Every rule that the annex states over a run of unbounded length is
// decided from state carried forward, so the cost is linear in the text.
class LineBreaker {
 public:
  explicit LineBreaker(std::string_view text) noexcept;

  // Stores the next opportunity and returns true, or returns false when all
  // have been given. The last opportunity of a non-empty text is its end.
  bool next(BreakOpportunity& out) noexcept;

 private:
  // Takes in the code point of class `c` that starts at `at`; returns true
  // with `out` set when that makes a break opportunity known.
  inline bool advance(LineBreakClass c, std::size_t at, BreakOpportunity& out) noexcept;
  // Moves past the ASCII letter at pos_ and the letters after it, leaving
  // the state as after any letter that follows AL or a space.
  void skip_letters() noexcept;

  const unsigned char* const begin_;
  const unsigned char* const end_;
  const unsigned char* pos_;

  // The class that the rules see before the current position: the base that
  // a run of CM/ZWJ attached to (LB9), AL for a left-over mark (LB10), or SP
  // after a space.
  LineBreakClass before_ = LineBreakClass::AL;
  // The class before the current run of spaces (LB8, LB14-LB17).
  LineBreakClass before_spaces_ = LineBreakClass::AL;
  // The previous code point was a ZWJ (LB8a), attached or not.
  bool after_zwj_ = false;
  // HL came before `before_` (LB21a: HL (HY | BA) ×).
  bool hl_before_ = false;
  // An odd number of regional indicators ends at the position (LB30a).
  bool odd_regional_ = false;
  NumberState number_ = NumberState::kNone;
  // The offset of a break between PR/PO and OP that stands unless the OP is
  // followed by NU (LB25), or 0 when none is waiting.
  std::size_t pending_ = 0;
  bool started_ = false;
  bool done_ = false;
};

}  // namespace brenlow::unicode
