// What the state table says about where the state is known, worked out by
// the compiler: the states some text reaches, the classes after whose code
// point every one of them leads to the same state (the look-back starts its
// walks after those), and the quiet states of letters and digits.
#pragma once

#include <array>

#include "unicode/line_break/state_table.h"

namespace brenlow::unicode::line_break {

// The states that some text leads to from the start.
inline constexpr std::array<bool, kStates> kReachable = [] {
  std::array<bool, kStates> reached{};
  std::array<State, kStates> queue{};
  int size = 0;
  reached[kStartState] = true;
  queue[size++] = kStartState;
  for (int i = 0; i < size; ++i) {
    for (int c = 0; c < kClasses; ++c) {
      const State next = next_state(transition(queue[i], static_cast<C>(c)));
      if (!reached[next]) {
        reached[next] = true;
        queue[size++] = next;
      }
    }
  }
  return reached;
}();

// For each class, the state after a code point of it when that is the same
// from every reachable state, else kStartState (which no code point leads
// to, table_follows_step()): after such a code point the breaks that follow
// are known without looking further back.
inline constexpr std::array<State, kClasses> kSynchronised = [] {
  std::array<State, kClasses> after{};
  for (int c = 0; c < kClasses; ++c) {
    int found = -1;
    bool same = true;
    for (int s = 0; s < kStates && same; ++s) {
      if (!kReachable[s]) continue;
      const int next = next_state(transition(static_cast<State>(s), static_cast<C>(c)));
      if (found < 0) found = next;
      same = found == next;
    }
    after[c] = same ? static_cast<State>(found) : kStartState;
  }
  return after;
}();

constexpr bool synchronises(C c) {
  return kSynchronised[static_cast<int>(c)] != kStartState;
}

// What makes the look-back short on real text: letters, ideographs, kana,
// Hangul syllables and digits settle the state, and a space alone does not
// (the class before the spaces still matters to LB14-LB17).
static_assert(synchronises(C::AL) && synchronises(C::HL) && synchronises(C::ID) &&
              synchronises(C::NU) && synchronises(C::H2) && synchronises(C::NS));
static_assert(!synchronises(C::SP) && !synchronises(C::CM) && !synchronises(C::ZWJ));
// Looking back over a space, the break before it needs no look ahead (only
// an OP after PR or PO does).
constexpr bool a_space_needs_no_look_ahead() {
  for (int s = 0; s < kStates; ++s) {
    if (step_of(transition(static_cast<State>(s), C::SP)) == Step::kUnlessNumberFollows) {
      return false;
    }
  }
  return kAsciiLineBreakClasses[int{' '}] == C::SP;
}

static_assert(a_space_needs_no_look_ahead());

// Letters and digits: after one of them, the next neither breaks (LB23,
// LB25, LB28) nor leaves a state other than its own class's, so a run of
// them is passed by its bytes with no table.
constexpr bool quiet_class(C c) {
  return c == C::AL || c == C::NU;
}

constexpr bool quiet_classes_follow_each_other_quietly() {
  for (const C a : {C::AL, C::NU}) {
    if (!synchronises(a)) return false;
    for (const C b : {C::AL, C::NU}) {
      const Transition t = transition(kSynchronised[static_cast<int>(a)], b);
      if (step_of(t) != Step::kNone || next_state(t) != kSynchronised[static_cast<int>(b)]) {
        return false;
      }
    }
  }
  return true;
}

static_assert(quiet_classes_follow_each_other_quietly());

// After a letter or digit with nothing else going on.
constexpr bool is_quiet_state(State s) {
  return s == kSynchronised[static_cast<int>(C::AL)] || s == kSynchronised[static_cast<int>(C::NU)];
}
static_assert(kSynchronised[static_cast<int>(C::AL)] == plain_state(C::AL));

}  // namespace brenlow::unicode::line_break
