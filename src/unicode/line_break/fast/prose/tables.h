// What the prose chunks need of the line breaker's state table, worked out
// from it by the compiler, and the proof that the chunks, which decide breaks
// from the bytes' kinds alone (kinds.h), give what the table gives.
#pragma once

#include <type_traits>

#include "unicode/line_break/fast/prose/chunks.h"
#include "unicode/line_break/fast/prose/kinds.h"
#include "unicode/line_break/state_table.h"

namespace brenlow::unicode::line_break::prose {

static_assert(std::is_same_v<State, line_break::State> && kStates == line_break::kStates);

// Nothing carried beyond the class before: no bit, no ZWJ.
constexpr bool is_quiet(const LineBreakState& s) {
  return s.started && !s.after_zwj && !s.hl_before && !s.odd_regional &&
         (s.before == C::SP || s.number == next_number_state(NumberState::kNone, s.before));
}

// The chunks start after a code point of these classes; what it allows
// after it.
constexpr Tables::Start prose_start(C before) {
  switch (before) {
    case C::AL:
    case C::QU:
      return {true, 0};
    case C::HY:
    case C::EX:
    case C::SY:
      return {true, static_cast<std::uint8_t>(kAfterHyphen)};
    case C::IS:
    case C::CP:
    case C::PO:
      return {true, static_cast<std::uint8_t>(kAfterClose)};
    case C::LF:
      return {true, static_cast<std::uint8_t>(kAfterLineFeed)};
    default:
      return {};
  }
}

inline constexpr Tables kProse = [] {
  Tables tables;
  for (int number = 0; number < kStates; ++number) {
    const LineBreakState s = state_fields(number);
    tables.space[number] = next_state(transition(static_cast<State>(number), C::SP));
    if (!is_quiet(s) || state_number(s) != number) continue;
    if (s.before == C::SP) {
      if (prose_start(s.before_spaces).allowed) {
        tables.start[number] = {true, static_cast<std::uint8_t>(kAfterSpace)};
      }
    } else {
      tables.start[number] = prose_start(s.before);
    }
  }
  for (int byte = 0; byte < 128; ++byte) {
    tables.after[byte] = next_state(transition(plain_state(C::AL), kAsciiLineBreakClasses[byte]));
    tables.after_then_space[byte] = next_state(transition(tables.after[byte], C::SP));
  }
  return tables;
}();

constexpr After after_of(std::uint8_t bits) {
  for (const After after : {After::kSpace, After::kHyphen, After::kClose, After::kLineFeed}) {
    if (bits == after_bit(after)) return after;
  }
  return After::kNothing;
}

// The chunks give what the table gives: from every state they start from,
// each prose byte breaks as breaks() says (mandatory after a line
// feed) and leads to a state they start from again, with what the byte
// allows after it, and to the state that kProse names (spaces after spaces
// change nothing).
constexpr bool prose_agrees_with_state_table() {
  for (int number = 0; number < kStates; ++number) {
    const Tables::Start& from = kProse.start[number];
    if (!from.allowed) continue;
    const auto state = static_cast<State>(number);
    for (int byte = 0; byte < 128; ++byte) {
      const Kind kind = prose::kind(static_cast<unsigned char>(byte));
      if (!kind.prose) continue;
      const Transition t = transition(state, kAsciiLineBreakClasses[byte]);
      const Step found = step_of(t);
      if (found == Step::kUnlessNumberFollows) return false;
      if ((found != Step::kNone) != breaks(after_of(from.after), kind.before)) return false;
      if ((found == Step::kMandatory) != (after_of(from.after) == After::kLineFeed)) {
        return false;
      }
      const State to_state = next_state(t);
      const Tables::Start& to = kProse.start[to_state];
      if (!to.allowed) return false;
      if (byte == ' ') {
        if (to.after != kAfterSpace) return false;
        if (state_fields(number).before == C::SP && to_state != state) return false;
      } else if (to.after != after_bit(kind.after) || to_state != kProse.after[byte]) {
        return false;
      }
    }
  }
  return true;
}

static_assert(prose_agrees_with_state_table());

// The sequences of more than one byte are proven with the byte that stands
// for them, a letter as 'a' and a curly quote as '"' (byte_claims.cpp holds
// them to those bytes' classes); their other bytes neither break nor allow a
// break after them.
static_assert(kind('a').prose && kind('a').after == After::kNothing &&
              kind('a').before == Before::kLetter);
static_assert(!breaks(After::kNothing, kInsideSequence.before) &&
              kInsideSequence.after == After::kNothing);

}  // namespace brenlow::unicode::line_break::prose
