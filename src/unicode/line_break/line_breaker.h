// UAX #14 line-break opportunities (Unicode 13.0, default rules LB1-LB31).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "unicode/data/properties.h"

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

// Everything the rules need to know about the text before a position. Each
// field stands for a look back over a run of unbounded length, so keeping
// them up to date makes one forward pass enough.
struct LineBreakState {
  // The class that the rules see before the position: the base that a run
  // of CM/ZWJ attached to (LB9), AL for a left-over mark (LB10), SP after a
  // space.
  LineBreakClass before = LineBreakClass::AL;
  // The class before the current run of spaces (LB8, LB14-LB17); equal to
  // `before` when no space precedes the position.
  LineBreakClass before_spaces = LineBreakClass::AL;
  NumberState number = NumberState::kNone;  // LB25
  bool hl_before = false;                   // HL precedes `before` (LB21a: HL (HY | BA) ×)
  bool odd_regional = false;                // an odd run of RI ends here (LB30a)
  bool after_zwj = false;                   // the previous code point is ZWJ (LB8a)
  // A break before the OP that `before` is waits on what follows it: it
  // stands unless NU comes next (LB25).
  bool held = false;
  bool started = false;  // LB2
};

// Walks the break opportunities of UTF-8 text in one forward pass, checking
// on the way that the text is well-formed: at the first byte that is not,
// it gives no more opportunities and reports the text malformed.
class LineBreaker {
 public:
  explicit LineBreaker(std::string_view text) noexcept;

  // Stores the next opportunity and returns true, or returns false when all
  // have been given. The last opportunity of a non-empty text is its end.
  bool next(BreakOpportunity& out) noexcept;

  // True once the walk has met bytes that are not well-formed UTF-8.
  bool malformed() const noexcept { return malformed_; }

  // Like next(), for the first opportunity beyond `limit`: the ones on the
  // way are not returned, but the offset of the last of them is stored in
  // `last` (which is left alone when there is none).
  bool next_beyond(std::size_t limit, std::size_t& last, BreakOpportunity& out) noexcept;

 private:
  const unsigned char* const begin_;
  const unsigned char* const end_;
  const unsigned char* pos_;
  LineBreakState state_;
  // While the automaton for ASCII runs, its state stands in for state_.
  bool in_automaton_ = false;
  std::uint32_t automaton_row_ = 0;
  std::size_t held_at_ = 0;  // where the held break would be
  bool done_ = false;
  bool malformed_ = false;
  [[maybe_unused]] bool avx2_ = false;  // the processor has AVX2, for the prose chunks
};

}  // namespace brenlow::unicode
