// The line breaker's one state and the table that moves it: for every state
// and every class of the code point that comes next, the next state and what
// step() finds about the position before that code point. Worked out by the
// compiler from step() and proven to lose nothing of what it keeps; every
// path of the breaker reads and leaves a state of this table.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "unicode/line_break/step.h"

namespace brenlow::unicode::line_break {

// A state is a LineBreakState stripped of what can no longer matter: the
// class before the position (or SP and the class before the spaces), one
// bit whose meaning depends on that class, and whether a ZWJ came last. The
// bit holds whether HL came before (HY, BA: LB21a), whether an odd run of RI
// ends here (RI: LB30a), or whether a number goes on (SY, IS, CL, CP: LB25);
// every other part of the number state follows from the class before. State
// number 0 is the start of the text (LB2).
inline constexpr int kStates = 1 + 2 * (2 * (2 * kClasses));

// The value the breaker keeps: the number of the state.
using State = std::uint16_t;

constexpr bool continues_number(C c) {
  return c == C::SY || c == C::IS || c == C::CL || c == C::CP || c == C::CP_WIDE;
}

// The state that `s` is; fields that cannot matter any more are ignored.
constexpr State state_number(const LineBreakState& s) {
  if (!s.started) return 0;
  const bool spaced = s.before == C::SP;
  const int row =
      spaced ? kClasses + static_cast<int>(s.before_spaces) : static_cast<int>(s.before);
  bool bit = false;
  if (!spaced) {
    if (s.before == C::HY || s.before == C::BA) bit = s.hl_before;
    if (s.before == C::RI) bit = s.odd_regional;
    if (continues_number(s.before)) bit = s.number != NumberState::kNone;
  }
  return static_cast<State>(1 + 2 * (2 * row + (bit ? 1 : 0)) + (s.after_zwj ? 1 : 0));
}

// The LineBreakState that state `number` stands for, with the ignored fields
// cleared.
constexpr LineBreakState state_fields(int number) {
  LineBreakState s;
  if (number == 0) return s;
  s.started = true;
  s.after_zwj = (number - 1) % 2 != 0;
  const int row = (number - 1) / 4;
  const bool bit = (number - 1) / 2 % 2 != 0;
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

// `s` with the fields state_number() ignores cleared, as state_fields()
// gives them.
constexpr LineBreakState without_ignored(LineBreakState s) {
  if (!s.started) return LineBreakState{};
  const bool spaced = s.before == C::SP;
  if (spaced || (s.before != C::HY && s.before != C::BA)) s.hl_before = false;
  if (spaced || s.before != C::RI) s.odd_regional = false;
  return s;
}

inline constexpr State kStartState = 0;

// After a code point of class `c` (not SP) with nothing else going on: the
// state inside runs of letters, ideographs and the like. Worked out without
// a table, for the loops that move from one such state to the next.
constexpr State plain_state(C c) {
  return static_cast<State>(1 + 4 * static_cast<int>(c));
}

// The class of the plain state `s`, undoing plain_state().
constexpr C plain_class(State s) {
  return static_cast<C>((s - 1) / 4);
}

constexpr bool plain_states_are_numbered_so() {
  for (int c = 0; c < kClasses; ++c) {
    if (static_cast<C>(c) == C::SP) continue;
    LineBreakState s;
    s.started = true;
    s.before = s.before_spaces = static_cast<C>(c);
    s.number = next_number_state(NumberState::kNone, s.before);
    if (state_number(s) != plain_state(s.before) || plain_class(state_number(s)) != s.before) {
      return false;
    }
  }
  return true;
}

static_assert(plain_states_are_numbered_so());

// A class as one bit of a set of classes.
constexpr std::uint64_t class_bit(C c) {
  return std::uint64_t{1} << static_cast<int>(c);
}
static_assert(kClasses <= 64);

// A transition: the next state, and the Step above it.
using Transition = std::uint16_t;
inline constexpr int kStepShift = 14;
inline constexpr Transition kStateMask = (1u << kStepShift) - 1;
static_assert(kStates <= kStateMask, "the states no longer fit a transition");
static_assert(static_cast<int>(Step::kUnlessNumberFollows) < 4);

constexpr State next_state(Transition t) {
  return static_cast<State>(t & kStateMask);
}
constexpr Step step_of(Transition t) {
  return static_cast<Step>(t >> kStepShift);
}

// By class, then by state: where the row of a class starts depends on the
// class alone, so following transitions from state to state costs one load
// each.
struct StateTable {
  Transition next[kClasses][kStates];
};

inline constexpr StateTable kStateTable = [] {
  StateTable table{};
  for (int number = 0; number < kStates; ++number) {
    for (int c = 0; c < kClasses; ++c) {
      LineBreakState s = state_fields(number);
      const Step found = step(s, static_cast<C>(c));
      table.next[c][number] =
          static_cast<Transition>(static_cast<unsigned>(found) << kStepShift | state_number(s));
    }
  }
  return table;
}();

constexpr Transition transition(State s, C c) noexcept {
  return kStateTable.next[static_cast<int>(c)][s];
}

// The table loses nothing: from every LineBreakState that a state stands
// for (the fields it ignores set either way), step() finds what the table
// gives, and reaches a LineBreakState that the next state stands for. So
// from the start of any text the table follows step() exactly, and no code
// point leads back to the start.
constexpr bool table_follows_step() {
  for (int number = 0; number < kStates; ++number) {
    for (const bool hl : {false, true}) {
      for (const bool odd : {false, true}) {
        LineBreakState from = state_fields(number);
        if (from.started) {
          from.hl_before = hl;
          from.odd_regional = odd;
        } else if (hl || odd) {
          continue;
        }
        // Only the fields the number ignores: the others make another state.
        if (state_number(from) != state_number(state_fields(number))) continue;
        for (int c = 0; c < kClasses; ++c) {
          LineBreakState s = from;
          const Step found = step(s, static_cast<C>(c));
          const Transition t = kStateTable.next[c][number];
          if (found != step_of(t)) return false;
          if (without_ignored(s) != state_fields(next_state(t))) return false;
          if (next_state(t) == kStartState) return false;
        }
      }
    }
  }
  return true;
}

static_assert(table_follows_step());

}  // namespace brenlow::unicode::line_break
