// Looking back from a line's limit: from the nearest code point after which
// the state is known whatever came before (state_facts.h), forwards past the
// limit to the first break beyond it; then, while none was found within the
// limit, the code points before, one known state at a time, never behind
// the position where the breaker's state is known.
#pragma once

#include "support/utf8.h"
#include "unicode/data/line_break_by_bytes.h"
#include "unicode/line_break/byte_sets.h"
#include "unicode/line_break/general_step.h"
#include "unicode/line_break/state_facts.h"
#include "unicode/line_break/state_table.h"
#include "unicode/line_break/walk.h"
#include "unicode/line_break/word_runs.h"

namespace brenlow::unicode::line_break {

// The class of a quiet ASCII letter or digit or of a two-byte letter
// (word_letters_start()), by its first byte.
constexpr C word_letter_class(unsigned char byte) noexcept {
  return byte < 0x80 ? kAsciiLineBreakClasses[byte] : C::AL;
}

// The start of the Devanagari word that holds the letter or mark at `q` (a
// code point boundary three bytes or more before the text's end), when that
// is a letter that may start a word no further back than `floor`; else
// null. After that letter the state is the plain state of AL, and the
// word's letters and marks keep it (byte_claims.cpp): a Devanagari word
// often ends in a mark, which alone settles nothing.
inline const unsigned char* devanagari_word_start(const unsigned char* q,
                                                  const unsigned char* floor) noexcept {
  if (!is_letter<Devanagari>(q)) return nullptr;
  while (!is_word_start<Devanagari>(q)) {
    if (q - floor < 3 || !is_letter<Devanagari>(q - 3)) return nullptr;
    q -= 3;
  }
  return q;
}

// The nearest known state at or before a position: after the last code
// point of a synchronising class that ends there at the latest, or the
// breaker's own position and state when there is none after it.
struct KnownState {
  const unsigned char* from;  // the state is known before this byte
  State state;
  // The start of the synchronising code point that ends at `from`, whose
  // break is not decided from here; null when `from` is the breaker's own.
  const unsigned char* sync;
};

// Looks back from `top`, a code point boundary, no further than `known`,
// where the state is `known_state`.
inline KnownState known_state_before(const unsigned char* top, const unsigned char* known,
                                     State known_state) noexcept {
  while (top > known) {
    const unsigned char* const q = utf8::previous_code_point(top);
    const State after = kSynchronised[static_cast<int>(line_break_class_at(q).c)];
    if (after != kStartState) return {top, after, q};
    if (const unsigned char* const start = q[0] == 0xE0 ? devanagari_word_start(q, known) : nullptr;
        start != nullptr) {
      return {start + 3, plain_state(C::AL), start};
    }
    top = q;
  }
  return {known, known_state, nullptr};
}

// From the known state `at`, takes the code points that start from there up
// to and including the one at `top` (a code point boundary before `end`),
// and returns the last break before one of them, or null.
inline const unsigned char* last_break_up_to(const KnownState& at, const unsigned char* top,
                                             const unsigned char* end) noexcept {
  const unsigned char* found = nullptr;
  State s = at.state;
  for (const unsigned char* p = at.from; p <= top;) {
    const ClassAt here = line_break_class_at(p);
    const Transition t = transition(s, here.c);
    p += here.length;
    if (resolved(step_of(t), p, end) != Step::kNone) found = p - here.length;
    s = next_state(t);
  }
  return found;
}

// Whether state `s` gives a break before the code point `at`, at `p`.
[[gnu::always_inline]] inline bool breaks_before(State s, const ClassAt& at, const unsigned char* p,
                                                 const unsigned char* end) noexcept {
  const Step found = step_of(transition(s, at.c));
  return found != Step::kNone && resolved(found, p + at.length, end) != Step::kNone;
}

// The last break at or before the code point at `top`, which starts a
// synchronising code point whose own break is not yet decided, looking back
// no further than `known`, where the state is `known_state`; or null. Where
// a synchronising code point comes before another, the break between them
// follows from the pair alone, so runs of letters are read backwards once,
// one class a code point.
[[gnu::always_inline]] inline const unsigned char* last_break_back_from(
    const unsigned char* top, const unsigned char* known, State known_state,
    const unsigned char* end) noexcept {
  ClassAt at_top = line_break_class_at(top);
  while (top > known) {
    if (quiet_class(at_top.c) &&
        (kTable<kQuietAscii>[top[-1]] ||
         (utf8::is_continuation(top[-1]) && kTable<kLetterLeads>[top[-2]]))) {
      // No break before `top` in a run of letters and digits.
      top = word_letters_start(top, known);
      at_top = {word_letter_class(*top), *top < 0x80 ? 1 : 2};
      continue;
    }
    if (quiet_class(at_top.c) && top - known >= 3 && is_letter<Devanagari>(top - 3)) {
      // Back over a Devanagari word: no break after its first letter that
      // may start a word, as its letters and marks keep that letter's
      // state.
      const unsigned char* start = top;
      const unsigned char* word = nullptr;
      while (start - known >= 3 && is_letter<Devanagari>(start - 3)) {
        start -= 3;
        if (is_word_start<Devanagari>(start)) word = start;
      }
      if (word == start) {
        top = word;
        at_top = {C::AL, 3};
        continue;
      }
      // Marks open it: their state comes from before it.
      const KnownState at = known_state_before(start, known, known_state);
      const unsigned char* const found = last_break_up_to(at, word != nullptr ? word : top, end);
      if (found != nullptr || at.sync == nullptr) return found;
      top = at.sync;
      at_top = line_break_class_at(top);
      continue;
    }
    if (top[-1] == ' ' && top - 1 > known) {
      // A space between words: the word before it settles the state.
      const unsigned char* const q = utf8::previous_code_point(top - 1);
      const ClassAt before = line_break_class_at(q);
      State after = kSynchronised[static_cast<int>(before.c)];
      if (after == kStartState && q[0] == 0xE0 && devanagari_word_start(q, known) != nullptr) {
        after = plain_state(C::AL);
      }
      if (after != kStartState) {
        const Transition spaced = transition(after, C::SP);
        if (breaks_before(next_state(spaced), at_top, top, end)) return top;
        // Before the space, only after a hard break (LB7).
        if (step_of(spaced) != Step::kNone) return top - 1;
        top = q;
        at_top = before;
        continue;
      }
    }
    const unsigned char* const q = utf8::previous_code_point(top);
    const ClassAt before = line_break_class_at(q);
    const State after = kSynchronised[static_cast<int>(before.c)];
    if (after == kStartState) {
      // The state before `top` reaches further back.
      const KnownState at = known_state_before(q, known, known_state);
      if (const unsigned char* found = last_break_up_to(at, top, end); found != nullptr) {
        return found;
      }
      if (at.sync == nullptr) return nullptr;
      top = at.sync;
      at_top = line_break_class_at(top);
      continue;
    }
    if (breaks_before(after, at_top, top, end)) return top;
    top = q;
    at_top = before;
  }
  // At the breaker's own position: its state decides.
  const Transition t = transition(known_state, at_top.c);
  return resolved(step_of(t), top + at_top.length, end) != Step::kNone ? top : nullptr;
}

// Looks back from the limit, `scan.stop - 1` (before the text's end), to
// where the state is known, no further than `known` (in `known_state`), and
// walks forwards from there past the limit.
[[gnu::always_inline]] inline Progress look_back(const Scan& scan, const unsigned char* known,
                                                 State known_state) noexcept {
  const unsigned char* const end = scan.end;
  // Near the known position (lines of up to a few hundred bytes) without a
  // branch a byte; further on the branches, whose guesses let the processor
  // go on while the bytes there are fetched, measure faster.
  const unsigned char* top = scan.stop - 1;
  if (scan.stop - known <= 256) {
    top = utf8::code_point_start(top, scan.begin);
  } else {
    while (utf8::is_continuation(*top))
      --top;
  }
  const KnownState at = known_state_before(top, known, known_state);
  const unsigned char* p = at.from;
  State s = at.state;
  const unsigned char* noted = nullptr;
  Progress taken{p, s, nullptr, nullptr, false};
  while (taken.beyond == nullptr && p < end) {
    if (is_quiet_state(s) && word_run_start(p, end) != 0) {
      p = skip_word_run_ascii_first(p, end);
      s = plain_state(C::AL);
      continue;
    }
    if (s == plain_state(C::HL) && *p == 0xD7 && is_letter<Hebrew>(p)) {
      // Hebrew letters keep the plain state of HL (byte_claims.cpp).
      p = skip_run<kHebrewLetters>(p, end);
      continue;
    }
    taken = general_step(scan, p, s);
    p = taken.next;
    s = taken.state;
    if (taken.noted != nullptr) noted = taken.noted;
  }
  if (noted == nullptr && at.sync != nullptr) {
    noted = last_break_back_from(at.sync, known, known_state, end);
  }
  return {p, s, noted, taken.beyond, taken.mandatory};
}

}  // namespace brenlow::unicode::line_break
