// The path for runs of CJK text: ideographs and kana (ID, NS), Hangul
// syllables (H2, H3), and the quotation marks, wide brackets, closing
// punctuation and ASCII letters between them, the bulk of Chinese, Japanese
// and Korean text.
// Between two code points of a run the state after them is the plain state of
// the second, whatever came before, so the loop decides each position from
// the two classes alone, without waiting on the state of the one before.
#pragma once

#include <cstdint>

#include "unicode/data/line_break_by_bytes.h"
#include "unicode/line_break/state_table.h"
#include "unicode/line_break/walk.h"

namespace brenlow::unicode::line_break {

constexpr std::uint64_t kCjkRunClasses = [] {
  std::uint64_t classes = 0;
  for (const C c : {C::ID, C::NS, C::H2, C::H3, C::QU, C::CL, C::CP_WIDE, C::OP_WIDE, C::EX, C::AL})
    classes |= std::uint64_t{1} << static_cast<int>(c);
  return classes;
}();
static_assert(kClasses <= 64);

constexpr bool in_cjk_run(C c) {
  return (kCjkRunClasses >> static_cast<int>(c) & 1) != 0;
}

// From the plain state of a class of the runs, a code point of the runs
// breaks or not (never with a look ahead, never mandatory) and leads to its
// own plain state: what the loop below takes for granted.
constexpr bool cjk_runs_follow_the_table() {
  for (int a = 0; a < kClasses; ++a) {
    for (int b = 0; b < kClasses; ++b) {
      if (!in_cjk_run(static_cast<C>(a)) || !in_cjk_run(static_cast<C>(b))) continue;
      const Transition t = transition(plain_state(static_cast<C>(a)), static_cast<C>(b));
      if (step_of(t) != Step::kNone && step_of(t) != Step::kAllowed) return false;
      if (next_state(t) != plain_state(static_cast<C>(b))) return false;
    }
  }
  return true;
}

static_assert(cjk_runs_follow_the_table());

// For each class of the runs, the classes of the runs before which it
// allows a break, straight after it or after a space, from the table.
struct CjkBreaks {
  std::uint64_t before[kClasses];
  std::uint64_t after_space_before[kClasses];
};

constexpr CjkBreaks make_cjk_breaks() {
  CjkBreaks breaks{};
  for (int a = 0; a < kClasses; ++a) {
    for (int b = 0; b < kClasses; ++b) {
      if (!in_cjk_run(static_cast<C>(a)) || !in_cjk_run(static_cast<C>(b))) continue;
      const State from = plain_state(static_cast<C>(a));
      if (step_of(transition(from, static_cast<C>(b))) == Step::kAllowed) {
        breaks.before[a] |= std::uint64_t{1} << b;
      }
      const State spaced = next_state(transition(from, C::SP));
      if (step_of(transition(spaced, static_cast<C>(b))) == Step::kAllowed) {
        breaks.after_space_before[a] |= std::uint64_t{1} << b;
      }
    }
  }
  return breaks;
}

inline constexpr CjkBreaks kCjkBreaks = make_cjk_breaks();

// A space between two code points of the runs (as between the words of
// Korean) gives no break before it, and the code point after it a break or
// none and its own plain state.
constexpr bool spaces_in_cjk_runs_follow_the_table() {
  for (int a = 0; a < kClasses; ++a) {
    for (int b = 0; b < kClasses; ++b) {
      if (!in_cjk_run(static_cast<C>(a)) || !in_cjk_run(static_cast<C>(b))) continue;
      const Transition space = transition(plain_state(static_cast<C>(a)), C::SP);
      if (step_of(space) != Step::kNone) return false;
      const Transition t = transition(next_state(space), static_cast<C>(b));
      if (step_of(t) != Step::kNone && step_of(t) != Step::kAllowed) return false;
      if (next_state(t) != plain_state(static_cast<C>(b))) return false;
    }
  }
  return true;
}

static_assert(spaces_in_cjk_runs_follow_the_table());

// Whether `s` is the plain state of a class of the runs.
constexpr bool is_cjk_run_state(State s) {
  for (int c = 0; c < kClasses; ++c) {
    if (in_cjk_run(static_cast<C>(c)) && plain_state(static_cast<C>(c)) == s) return true;
  }
  return false;
}

// The class of the plain state `s`, undoing plain_state().
constexpr C plain_class(State s) {
  return static_cast<C>((s - 1) / 4);
}

constexpr bool plain_class_undoes_plain_state() {
  for (int c = 0; c < kClasses; ++c) {
    if (static_cast<C>(c) != C::SP &&
        plain_class(plain_state(static_cast<C>(c))) != static_cast<C>(c)) {
      return false;
    }
  }
  return true;
}

static_assert(plain_class_undoes_plain_state());

// Entered at a three-byte sequence or an ASCII letter in the plain state of
// a class of the runs. Takes the code points of the runs (all of three bytes
// but the letters), and single spaces between them; stops before any other
// code point, or once it has taken the code
// point after the first break beyond the limit. Leaves the plain state of
// the last class taken.
inline Progress cjk_run(const Scan& scan, const unsigned char* p, State s) noexcept {
  const unsigned char* const end = scan.end;
  const unsigned char* const stop = scan.stop;
  const unsigned char* noted = nullptr;
  C run = plain_class(s);
  while (p < end) {
    const std::uint64_t* breaks = kCjkBreaks.before;
    const unsigned char* at = p;
    if (*p == ' ' && end - p >= 4) {
      breaks = kCjkBreaks.after_space_before;
      at = p + 1;
    }
    C k;
    int length;
    if ((*at & 0xF0u) == 0xE0u) {
      k = line_break_class_of_three_bytes(at);
      length = 3;
    } else if (*at < 0x80) {
      k = kAsciiLineBreakClasses[*at];
      length = 1;
    } else {
      break;
    }
    if (!in_cjk_run(k)) break;
    const bool allowed = (breaks[static_cast<int>(run)] >> static_cast<int>(k) & 1) != 0;
    p = at + length;
    run = k;
    // The break goes to `noted` without a branch, as breaks come and go
    // unpredictably in kana; past the limit the loop stops at the first.
    if (at >= stop && allowed) return {p, plain_state(run), noted, at, false};
    noted = allowed ? at : noted;
  }
  return {p, plain_state(run), noted, nullptr, false};
}

}  // namespace brenlow::unicode::line_break
