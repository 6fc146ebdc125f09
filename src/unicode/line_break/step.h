// The line-break rules as one step over the state before a position: step()
// takes in one code point, asks decide() about the position before it and
// moves the state past it. It runs only at compile time, where the state
// table (state_table.h) is worked out from it.
#pragma once

#include <cstdint>

#include "unicode/line_break/rules.h"

namespace brenlow::unicode::line_break {

using C = LineBreakClass;
inline constexpr int kClasses = kLineBreakClassCount;

// Everything the rules need to know about the text before a position. Each
// field stands for a look back over a run of unbounded length, so keeping
// them up to date makes one forward pass enough.
struct LineBreakState {
  // The class that the rules see before the position: the base that a run
  // of CM/ZWJ attached to (LB9), AL for a left-over mark (LB10), SP after a
  // space.
  C before = C::AL;
  // The class before the current run of spaces (LB8, LB14-LB17); equal to
  // `before` when no space precedes the position.
  C before_spaces = C::AL;
  NumberState number = NumberState::kNone;  // LB25
  bool hl_before = false;                   // HL precedes `before` (LB21a: HL (HY | BA) ×)
  bool odd_regional = false;                // an odd run of RI ends here (LB30a)
  bool after_zwj = false;                   // the previous code point is ZWJ (LB8a)
  bool started = false;                     // LB2

  constexpr bool operator==(const LineBreakState&) const = default;
};

constexpr NumberState next_number_state(NumberState state, C c) {
  switch (c) {
    case C::PR:
    case C::PO:
      return NumberState::kPrefix;
    case C::OP:
    case C::OP_WIDE:
    case C::HY:
      return NumberState::kOpen;
    case C::NU:
      return NumberState::kDigits;
    case C::SY:
    case C::IS:
      return state == NumberState::kDigits ? NumberState::kDigits : NumberState::kNone;
    case C::CL:
    case C::CP:
    case C::CP_WIDE:
      return state == NumberState::kDigits ? NumberState::kClosed : NumberState::kNone;
    default:
      return NumberState::kNone;
  }
}

constexpr bool attaches_marks(C c) {
  return c != C::BK && c != C::CR && c != C::LF && c != C::NL && c != C::SP && c != C::ZW;
}

// What taking in one code point reveals about the position before it: the
// Decision there, by its number.
enum class Step : std::uint8_t {
  kNone = static_cast<int>(Decision::kProhibited),
  kAllowed = static_cast<int>(Decision::kAllowed),      // a break
  kMandatory = static_cast<int>(Decision::kMandatory),  // a mandatory break
  // A break unless the code point after this one, past the marks that
  // attach to it, is NU (LB25: PR or PO before OP). The state does not
  // depend on the answer: the caller looks ahead.
  kUnlessNumberFollows = static_cast<int>(Decision::kUnlessNumberFollows),
};

// Takes in a code point of class `c`: the rules for the position before it,
// then the state moved past it.
constexpr Step step(LineBreakState& s, C c) {
  const bool after_zwj = s.after_zwj;
  s.after_zwj = c == C::ZWJ;
  if (c == C::CM || c == C::ZWJ) {
    // LB9: marks attach to the code point before; the rules never see them.
    if (s.started && attaches_marks(s.before)) return Step::kNone;
    c = C::AL;  // LB10
  }

  // LB2, LB8a, then the rules.
  const Decision decision = !s.started || after_zwj
                                ? Decision::kProhibited
                                : decide({s.before, s.before == C::SP ? s.before_spaces : s.before,
                                          s.hl_before, s.odd_regional, s.number},
                                         c);
  s.started = true;

  if (c == C::SP) {
    if (s.before != C::SP) s.before_spaces = s.before;
    s.hl_before = false;
    s.odd_regional = false;
    s.number = NumberState::kNone;
  } else {
    s.hl_before = s.before == C::HL;
    s.odd_regional = c == C::RI && !(s.before == C::RI && s.odd_regional);
    s.number = next_number_state(s.number, c);
    s.before_spaces = c;
  }
  s.before = c;
  return static_cast<Step>(decision);
}

}  // namespace brenlow::unicode::line_break
