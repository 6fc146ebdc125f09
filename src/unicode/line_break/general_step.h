// The general path: one code point of any kind, in any state, through the
// state table. It takes what the speed paths leave.
#pragma once

#include "unicode/data/line_break_by_bytes.h"
#include "unicode/line_break/state_table.h"
#include "unicode/line_break/walk.h"

namespace brenlow::unicode::line_break {

// Whether the first code point from `p` that is not a mark (CM, ZWJ) is NU:
// what decides a break before an OP after PR or PO (LB25). The marks are
// read again by the walk, but only once here: they attach to the OP.
inline bool number_follows(const unsigned char* p, const unsigned char* end) noexcept {
  while (p < end) {
    const ClassAt next = line_break_class_at(p);
    if (next.c != C::CM && next.c != C::ZWJ) return next.c == C::NU;
    p += next.length;
  }
  return false;
}

// What a step finds, with the look ahead of kUnlessNumberFollows taken.
inline Step resolved(Step found, const unsigned char* after, const unsigned char* end) noexcept {
  if (found != Step::kUnlessNumberFollows) return found;
  return number_follows(after, end) ? Step::kNone : Step::kAllowed;
}

// Entered at any code point, in any state; takes that one code point and
// leaves the state after it.
inline Progress general_step(const Scan& scan, const unsigned char* p, State s) noexcept {
  const ClassAt at = line_break_class_at(p);
  const Transition t = transition(s, at.c);
  const unsigned char* const next = p + at.length;
  const Step found = resolved(step_of(t), next, scan.end);
  if (found == Step::kNone) return {next, next_state(t), nullptr, nullptr, false};
  if (p >= scan.stop) return {next, next_state(t), nullptr, p, found == Step::kMandatory};
  return {next, next_state(t), p, nullptr, false};
}

}  // namespace brenlow::unicode::line_break
