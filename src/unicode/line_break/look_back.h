// Looking back from a line's limit: the classes after which the state is
// known whatever came before, worked out from the state table, and the
// walks that find the last break at or before the limit from the nearest
// such code point instead of from the line's start.
#pragma once

#include <array>

#include "support/utf8.h"
#include "unicode/data/line_break_by_bytes.h"
#include "unicode/line_break/fast/letters/script_letters.h"
#include "unicode/line_break/fast/prose/ascii_prose.h"
#include "unicode/line_break/general_step.h"
#include "unicode/line_break/state_table.h"
#include "unicode/line_break/walk.h"

namespace brenlow::unicode::line_break {

// The states that some text leads to from the start.
constexpr std::array<bool, kStates> reachable_states() {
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
}

inline constexpr std::array<bool, kStates> kReachable = reachable_states();

// For each class, the state after a code point of it when that is the same
// from every reachable state, else kStartState (which no code point leads
// to): after such a code point the breaks that follow are known without
// looking further back.
constexpr std::array<State, kClasses> states_after_synchronising() {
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
}

inline constexpr std::array<State, kClasses> kSynchronised = states_after_synchronising();

constexpr bool synchronises(C c) {
  return kSynchronised[static_cast<int>(c)] != kStartState;
}

constexpr bool no_code_point_leads_to_the_start() {
  for (int s = 0; s < kStates; ++s) {
    for (int c = 0; c < kClasses; ++c) {
      if (next_state(transition(static_cast<State>(s), static_cast<C>(c))) == kStartState) {
        return false;
      }
    }
  }
  return true;
}

static_assert(no_code_point_leads_to_the_start(),
              "kStartState no longer marks 'not synchronising'");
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

// ASCII letters and digits: after one of them, the next neither breaks
// (LB23, LB25, LB28) nor leaves a state other than its own class's, so a
// run of them is passed a byte at a time with no table.
constexpr bool quiet_class(C c) {
  return c == C::AL || c == C::NU;
}

constexpr std::array<bool, 256> quiet_ascii_bytes() {
  std::array<bool, 256> quiet{};
  for (int byte = 0; byte < 0x80; ++byte)
    quiet[byte] = quiet_class(kAsciiLineBreakClasses[byte]) &&
                  (('0' <= byte && byte <= '9') || ('a' <= (byte | 0x20) && (byte | 0x20) <= 'z'));
  return quiet;
}

inline constexpr std::array<bool, 256> kQuietAscii = quiet_ascii_bytes();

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
  for (int byte = 0; byte < 256; ++byte) {
    if (kQuietAscii[byte] && (byte >= 0x80 || !quiet_class(kAsciiLineBreakClasses[byte]))) {
      return false;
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
static_assert(kQuietAscii['a'] && kQuietAscii['Z'] && kQuietAscii['0'] && !kQuietAscii[' ']);

// The letters the look-back passes by their bytes after a letter or digit:
// quiet ASCII, the two-byte letters under the leads that hold only AL and,
// forwards, the three-byte letters of Latin Extended Additional (both
// proven AL in fast/byte_claims.h).
inline const unsigned char* skip_word_letters(const unsigned char* p,
                                              const unsigned char* end) noexcept {
  while (p < end) {
    const unsigned char lead = *p;
    if (kQuietAscii[lead]) {
      ++p;
    } else if (prose::is_letter_lead(lead)) {
      p += 2;
    } else if (lead == 0xE1 && prose::is_extended_letter(lead, p[1])) {
      p += 3;
    } else {
      break;
    }
  }
  return p;
}

// The class of such a letter or digit, by its first or last byte.
constexpr C word_letter_class(unsigned char byte) noexcept {
  return byte < 0x80 ? kAsciiLineBreakClasses[byte] : C::AL;
}

// The start of the run of quiet ASCII and two-byte letters that ends at
// `top`, no further back than `floor` (a code point boundary).
inline const unsigned char* word_letters_start(const unsigned char* top,
                                               const unsigned char* floor) noexcept {
  while (top > floor) {
    const unsigned char byte = top[-1];
    if (kQuietAscii[byte]) {
      --top;
    } else if (utf8::is_continuation(byte) && prose::is_letter_lead(top[-2])) {
      top -= 2;
    } else {
      break;
    }
  }
  return top;
}

// The start of the code point that ends at `p`, inside well-formed UTF-8.
inline const unsigned char* previous_code_point(const unsigned char* p) noexcept {
  do {
    --p;
  } while (utf8::is_continuation(*p));
  return p;
}

// The start of the Devanagari word that holds the letter or mark at `q` (a
// code point boundary before the text's end), when that is a letter that
// may start a word no further back than `floor`; else null. After that
// letter the state is the plain state of AL, and the word's letters and
// marks keep it (fast/byte_claims.h): a Devanagari word often ends in a
// mark, which alone settles nothing.
inline const unsigned char* devanagari_word_start(const unsigned char* q,
                                                  const unsigned char* floor) noexcept {
  if (!Devanagari::is_letter(q)) return nullptr;
  while (!Devanagari::is_word_start(q)) {
    if (q - floor < 3 || !Devanagari::is_letter(q - 3)) return nullptr;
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
    const unsigned char* const q = previous_code_point(top);
    const State after = kSynchronised[static_cast<int>(line_break_class_at(q).c)];
    if (after != kStartState) return {top, after, q};
    if (const unsigned char* const start = devanagari_word_start(q, known); start != nullptr) {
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
    if (quiet_class(at_top.c) && (kQuietAscii[top[-1]] || (utf8::is_continuation(top[-1]) &&
                                                           prose::is_letter_lead(top[-2])))) {
      // No break before `top` in a run of letters and digits.
      top = word_letters_start(top, known);
      at_top = {word_letter_class(*top), *top < 0x80 ? 1 : 2};
      continue;
    }
    if (quiet_class(at_top.c) && top - known >= 3 && Devanagari::is_letter(top - 3)) {
      // Back over a Devanagari word: no break after its first letter that
      // may start a word, as its letters and marks keep that letter's
      // state.
      const unsigned char* start = top;
      const unsigned char* word = nullptr;
      while (start - known >= 3 && Devanagari::is_letter(start - 3)) {
        start -= 3;
        if (Devanagari::is_word_start(start)) word = start;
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
      const unsigned char* const q = previous_code_point(top - 1);
      const ClassAt before = line_break_class_at(q);
      State after = kSynchronised[static_cast<int>(before.c)];
      if (after == kStartState && devanagari_word_start(q, known) != nullptr) {
        after = plain_state(C::AL);
      }
      if (after != kStartState) {
        const Transition spaced = transition(after, C::SP);
        const Transition t = transition(next_state(spaced), at_top.c);
        if (step_of(t) != Step::kNone &&
            resolved(step_of(t), top + at_top.length, end) != Step::kNone) {
          return top;
        }
        // Before the space, only after a hard break (LB7).
        if (step_of(spaced) != Step::kNone) return top - 1;
        top = q;
        at_top = before;
        continue;
      }
    }
    const unsigned char* const q = previous_code_point(top);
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
    const Transition t = transition(after, at_top.c);
    if (step_of(t) != Step::kNone &&
        resolved(step_of(t), top + at_top.length, end) != Step::kNone) {
      return top;
    }
    top = q;
    at_top = before;
  }
  // At the breaker's own position: its state decides.
  const Transition t = transition(known_state, at_top.c);
  return resolved(step_of(t), top + at_top.length, end) != Step::kNone ? top : nullptr;
}

}  // namespace brenlow::unicode::line_break
