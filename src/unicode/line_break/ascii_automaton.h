// The line breaker's automaton for ASCII, derived from step() by the
// compiler: a state per LineBreakState that ASCII can reach, a transition per
// byte.
#pragma once

#include <cstdint>

#include "unicode/line_break/step.h"

namespace brenlow::unicode::line_break {

// An automaton for runs of ASCII: each state is one LineBreakState, stripped
// of what can no longer matter, and each transition is one table load. A
// state is the row of the pair table (the class before, or SP and the class
// before the spaces) and one bit that holds, depending on the class, whether
// HL came before it (HY, BA), whether an odd run of RI ends at it (RI) or
// whether it continues a number (SY, IS, CL, CP). States that hold a break
// or follow a ZWJ are left to step().
inline constexpr int kAsciiStates = 2 * 2 * kClasses;

constexpr bool in_automaton(const LineBreakState& s) {
  return s.started && !s.after_zwj && !s.held;
}

constexpr bool continues_number(C c) {
  return c == C::SY || c == C::IS || c == C::CL || c == C::CP || c == C::CP_WIDE;
}

constexpr int automaton_state(const LineBreakState& s) {
  const bool spaced = s.before == C::SP;
  const int row =
      spaced ? kClasses + static_cast<int>(s.before_spaces) : static_cast<int>(s.before);
  bool bit = false;
  if (!spaced) {
    if (s.before == C::HY || s.before == C::BA) bit = s.hl_before;
    if (s.before == C::RI) bit = s.odd_regional;
    if (continues_number(s.before)) bit = s.number != NumberState::kNone;
  }
  return 2 * row + (bit ? 1 : 0);
}

constexpr LineBreakState line_break_state(int automaton) {
  const int row = automaton / 2;
  const bool bit = automaton % 2 != 0;
  LineBreakState s;
  s.started = true;
  if (row >= kClasses) {
    s.before = C::SP;
    s.before_spaces = static_cast<C>(row - kClasses);
    return s;
  }
  s.before = s.before_spaces = static_cast<C>(row);
  s.hl_before = bit && (s.before == C::HY || s.before == C::BA);
  s.odd_regional = bit && s.before == C::RI;
  s.number = next_number_state(bit ? NumberState::kDigits : NumberState::kNone, s.before);
  return s;
}

// A transition names the next state by the offset of its row in the flat
// table, so following one costs a single load.
using Transition = std::uint32_t;
inline constexpr Transition kStop = 0x80000000u;   // leave the loop at this byte
inline constexpr Transition kLeave = 0xFFFFFFFFu;  // ... and take it through step()
inline constexpr int kStepShift = 24;              // the Step found before the byte

struct AsciiAutomaton {
  // Indexed by 256 * state + byte: the next state's row offset, with kStop
  // and the Step when a break comes before the byte, or kLeave (for every
  // byte from 0x80, a held break, or a ZWJ).
  Transition next[kAsciiStates * 256];
  LineBreakState states[kAsciiStates];
};

constexpr AsciiAutomaton make_ascii_automaton() {
  AsciiAutomaton automaton{};
  for (int from = 0; from < kAsciiStates; ++from) {
    automaton.states[from] = line_break_state(from);
    for (int byte = 0; byte < 256; ++byte) {
      Transition& transition = automaton.next[256 * from + byte];
      transition = kLeave;
      if (byte >= 0x80) continue;
      LineBreakState s = automaton.states[from];
      const Step result = step(s, kAsciiLineBreakClasses[byte]);
      if (!in_automaton(s)) continue;
      const auto row = static_cast<Transition>(256 * automaton_state(s));
      if (result == Step::kNone) {
        transition = row;
      } else if (result == Step::kAllowed || result == Step::kMandatory) {
        transition = kStop | static_cast<Transition>(result) << kStepShift | row;
      }
    }
  }
  return automaton;
}

inline constexpr AsciiAutomaton kAscii = make_ascii_automaton();

// The row of the state after a letter, where every letter leads back to it.
inline constexpr Transition kLetterRow =
    256 * automaton_state(line_break_state(2 * static_cast<int>(C::AL)));
static_assert(kAscii.next[kLetterRow + 'a'] == kLetterRow &&
              kAscii.next[kLetterRow + 'Z'] == kLetterRow);

inline constexpr Transition kRowMask = 0xFFFFFFu;

}  // namespace brenlow::unicode::line_break
