// The path for runs of CJK text: ideographs and kana (ID, NS), Hangul
// syllables (H2, H3), the quotation marks, wide brackets and closing
// punctuation between them, and the letters, percent signs and line feeds
// of the ASCII among them, the bulk of Chinese, Japanese and Korean text.
// The loop takes only the pairs after which the state is the plain state of
// the second code point, whatever came before, so it decides each position
// from the two classes alone, without waiting on the state of the one
// before.
#pragma once

#include <cstdint>

#include "unicode/data/line_break_by_bytes.h"
#include "unicode/line_break/state_table.h"
#include "unicode/line_break/walk.h"

namespace brenlow::unicode::line_break::cjk {

// The classes of CJK text itself, whose every pair the runs take.
inline constexpr C kCjkTextClasses[] = {C::ID, C::NS,      C::H2,      C::H3, C::QU,
                                        C::CL, C::CP_WIDE, C::OP_WIDE, C::EX};

constexpr std::uint64_t kCjkRunClasses = [] {
  std::uint64_t classes = class_bit(C::AL) | class_bit(C::PO) | class_bit(C::LF);
  for (const C c : kCjkTextClasses)
    classes |= class_bit(c);
  return classes;
}();

constexpr bool in_cjk_run(C c) {
  return (kCjkRunClasses >> static_cast<int>(c) & 1) != 0;
}

// Whether the loop below may take a code point of class `b` in state
// `from`: one that breaks or not without a look ahead (the break mandatory
// only after a line feed, as LB5 has it), and leads to the plain state of
// `b`, whatever came before.
constexpr bool takes(State from, C b, bool after_line_feed) {
  const Transition t = transition(from, b);
  const Step step = step_of(t);
  const bool plain_break = step == Step::kNone || step == Step::kAllowed ||
                           (after_line_feed && step == Step::kMandatory);
  return plain_break && next_state(t) == plain_state(b);
}

// For each class of the runs, the classes of the runs that the loop takes
// after it, and before which of them it allows a break, straight after it
// or after a single space. After a space the loop takes only what follows
// a space that itself gives no break.
struct CjkBreaks {
  std::uint64_t takes[kClasses];
  std::uint64_t before[kClasses];
  std::uint64_t takes_after_space[kClasses];
  std::uint64_t after_space_before[kClasses];
};

constexpr CjkBreaks make_cjk_breaks() {
  CjkBreaks breaks{};
  for (int a = 0; a < kClasses; ++a) {
    if (!in_cjk_run(static_cast<C>(a))) continue;
    const State from = plain_state(static_cast<C>(a));
    const Transition space = transition(from, C::SP);
    for (int b = 0; b < kClasses; ++b) {
      const auto c = static_cast<C>(b);
      if (!in_cjk_run(c)) continue;
      const std::uint64_t bit = class_bit(c);
      if (takes(from, c, static_cast<C>(a) == C::LF)) {
        breaks.takes[a] |= bit;
        if (step_of(transition(from, c)) != Step::kNone) breaks.before[a] |= bit;
      }
      if (step_of(space) == Step::kNone && takes(next_state(space), c, false)) {
        breaks.takes_after_space[a] |= bit;
        if (step_of(transition(next_state(space), c)) != Step::kNone) {
          breaks.after_space_before[a] |= bit;
        }
      }
    }
  }
  return breaks;
}

inline constexpr CjkBreaks kCjkBreaks = make_cjk_breaks();

// The pairs the runs were made for: every one of ideographs, kana, Hangul
// and their punctuation, alone or with a space between.
constexpr bool cjk_runs_take_their_pairs() {
  for (const C a : kCjkTextClasses) {
    for (const C b : kCjkTextClasses) {
      const std::uint64_t bit = class_bit(b);
      if ((kCjkBreaks.takes[static_cast<int>(a)] & bit) == 0) return false;
      if ((kCjkBreaks.takes_after_space[static_cast<int>(a)] & bit) == 0) return false;
    }
  }
  return true;
}

static_assert(cjk_runs_take_their_pairs());

// Whether `s` is the plain state of a class of the runs.
constexpr bool is_cjk_run_state(State s) {
  for (int c = 0; c < kClasses; ++c) {
    if (in_cjk_run(static_cast<C>(c)) && plain_state(static_cast<C>(c)) == s) return true;
  }
  return false;
}

// The first bytes a run may start at: a three-byte sequence, or ASCII of a
// class the runs take.
constexpr bool cjk_run_may_start_at(unsigned char lead) {
  return (lead >= 0xE0 && lead < 0xF0) || (lead < 0x80 && in_cjk_run(kAsciiLineBreakClasses[lead]));
}

// The ASCII bytes the runs take before another code point of three bytes:
// enough for the short words and signs of the ASCII among CJK text ("%s",
// "GTK"), while longer Latin text goes back to the paths for it.
inline constexpr int kMostAscii = 16;

// Entered at a three-byte sequence or an ASCII byte of a class of the runs,
// in the plain state of a class of the runs. Takes the code points of the
// runs that the pairs allow, and single spaces between them; stops before
// any other code point, or once it has taken the code point after the first
// break beyond the limit. Leaves the plain state of the last class taken.
inline Progress cjk_run(const Scan& scan, const unsigned char* p, State s) noexcept {
  const unsigned char* const end = scan.end;
  const unsigned char* const stop = scan.stop;
  const unsigned char* noted = nullptr;
  C run = plain_class(s);
  int ascii_left = kMostAscii;
  while (p < end) {
    const std::uint64_t* takes = kCjkBreaks.takes;
    const std::uint64_t* breaks = kCjkBreaks.before;
    const unsigned char* at = p;
    if (*p == ' ' && end - p >= 4) {
      takes = kCjkBreaks.takes_after_space;
      breaks = kCjkBreaks.after_space_before;
      at = p + 1;
    }
    C k;
    int length;
    if ((*at & 0xF0u) == 0xE0u) {
      k = line_break_class_of_three_bytes(at);
      length = 3;
      ascii_left = kMostAscii;
    } else if (*at < 0x80 && ascii_left > 0) {
      k = kAsciiLineBreakClasses[*at];
      length = 1;
      ascii_left -= static_cast<int>(at - p) + 1;
    } else {
      break;
    }
    if ((takes[static_cast<int>(run)] >> static_cast<int>(k) & 1) == 0) break;
    const bool allowed = (breaks[static_cast<int>(run)] >> static_cast<int>(k) & 1) != 0;
    p = at + length;
    // The break goes to `noted` without a branch, as breaks come and go
    // unpredictably in kana; past the limit the loop stops at the first,
    // mandatory after a line feed alone.
    if (at >= stop && allowed) return {p, plain_state(k), noted, at, run == C::LF};
    run = k;
    noted = allowed ? at : noted;
  }
  return {p, plain_state(run), noted, nullptr, false};
}

}  // namespace brenlow::unicode::line_break::cjk
