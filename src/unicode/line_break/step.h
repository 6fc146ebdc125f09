// The line-break rules as one step over the state before a position: the
// pair table that decides most positions, worked out by the compiler from
// the rules, and step(), which takes in one code point. The line breaker's
// automaton and shortcuts are built from, and checked against, step().
#pragma once

#include <array>
#include <cstdint>

#include "unicode/line_break/line_breaker.h"
#include "unicode/line_break/rules.h"

namespace brenlow::unicode::line_break {

using C = LineBreakClass;
inline constexpr int kClasses = kLineBreakClassCount;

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

// The decision for every pair of the class before a position (rows 0..N-1,
// or N + the class before the spaces when a space precedes) and the class
// after it. Where the rest of the state could change the answer, the entry
// is kAsk. Worked out by the compiler from decide() itself.
using PairTable = std::array<std::array<Decision, kClasses>, 2 * kClasses>;

constexpr PairTable make_pair_table() {
  PairTable table{};
  for (int row = 0; row < 2 * kClasses; ++row) {
    const bool spaced = row >= kClasses;
    const C before_spaces = static_cast<C>(spaced ? row - kClasses : row);
    const C before = spaced ? C::SP : before_spaces;
    // The states that can go with `before`, from next_number_state() and
    // the way hl_before and odd_regional are kept.
    const bool hl_varies = before == C::HY || before == C::BA;
    const bool odd_varies = before == C::RI;
    NumberState numbers[2] = {next_number_state(NumberState::kNone, before),
                              next_number_state(NumberState::kDigits, before)};
    if (spaced) numbers[0] = numbers[1] = NumberState::kNone;
    for (int after = 0; after < kClasses; ++after) {
      const C c = static_cast<C>(after);
      const Decision first = decide({before, before_spaces, false, false, numbers[0]}, c);
      Decision entry = first;
      for (const bool hl : {false, true}) {
        for (const bool odd : {false, true}) {
          for (const NumberState number : numbers) {
            if ((hl && !hl_varies) || (odd && !odd_varies)) continue;
            if (decide({before, before_spaces, hl, odd, number}, c) != first) {
              entry = Decision::kAsk;
            }
          }
        }
      }
      table[row][after] = entry;
    }
  }
  return table;
}

inline constexpr PairTable kPairs = make_pair_table();

constexpr bool attaches_marks(C c) {
  return c != C::BK && c != C::CR && c != C::LF && c != C::NL && c != C::SP && c != C::ZW;
}

// What taking in one code point reveals.
enum class Step : std::uint8_t {
  kNone,
  kAllowed,    // a break before it
  kMandatory,  // a mandatory break before it
  kHold,       // a break before it that waits on the next code point
  kRelease,    // the waiting break stands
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

  Decision decision;
  if (!s.started) {
    s.started = true;
    decision = Decision::kProhibited;  // LB2
  } else if (after_zwj) {
    decision = Decision::kProhibited;  // LB8a
  } else {
    const bool spaced = s.before == C::SP;
    const int row =
        spaced ? kClasses + static_cast<int>(s.before_spaces) : static_cast<int>(s.before);
    decision = kPairs[row][static_cast<int>(c)];
    if (decision == Decision::kAsk) {
      decision = decide(
          {s.before, spaced ? s.before_spaces : s.before, s.hl_before, s.odd_regional, s.number},
          c);
    }
  }

  Step result = Step::kNone;
  if (s.held) {
    // `c` follows the OP: the break before the OP stands unless it is NU.
    s.held = false;
    if (c != C::NU) result = Step::kRelease;
  }
  // Nothing breaks right after an OP (LB14), so a decision to break never
  // meets a released one, and a new hold never meets an old one.
  switch (decision) {
    case Decision::kAllowed:
      result = Step::kAllowed;
      break;
    case Decision::kMandatory:
      result = Step::kMandatory;
      break;
    case Decision::kUnlessNumberFollows:
      s.held = true;
      result = Step::kHold;
      break;
    case Decision::kProhibited:
    case Decision::kAsk:
      break;
  }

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
  return result;
}

}  // namespace brenlow::unicode::line_break
