// What the fast paths take for granted of the code points their byte tests
// accept, proven by the compiler for every well-formed sequence of two or
// three bytes that each test accepts, against the tables generated from the
// Unicode data. A byte test that stands for a class ("under these leads,
// every code point is a letter") is stated here as its path's own claim:
// what the state table does with the code points the path skips.
//
// Tests of single ASCII bytes are proven where they are written, against
// kAsciiLineBreakClasses (letters/ascii_letters.h, prose/prose_tables.h). Four-byte
// sequences are taken by no fast path. The vector forms of these tests are
// held to their byte forms by tests/unit/line_break_by_bytes_test.cpp and
// tests/unit/ascii_prose_test.cpp.
#pragma once

#include "unicode/data/line_break_by_bytes.h"
#include "unicode/line_break/fast/letters/ascii_letters.h"
#include "unicode/line_break/fast/letters/script_letters.h"
#include "unicode/line_break/fast/prose/ascii_prose.h"
#include "unicode/line_break/look_back.h"
#include "unicode/line_break/state_table.h"

namespace brenlow::unicode::line_break::claims {

// Whether `holds(c)` for the class `c` of every well-formed sequence of two
// or three bytes that `taken(bytes)` accepts. The bytes after a sequence,
// which a test may read, are zero.
template <class Taken, class Holds>
constexpr bool every_sequence_taken(Taken taken, Holds holds) {
  unsigned char b[4] = {};
  for (int lead = 0xC2; lead <= 0xDF; ++lead) {
    for (int second = 0x80; second <= 0xBF; ++second) {
      b[0] = static_cast<unsigned char>(lead);
      b[1] = static_cast<unsigned char>(second);
      b[2] = 0;
      if (taken(b) && !holds(line_break_class_of_two_bytes(b))) return false;
    }
  }
  for (int lead = 0xE0; lead <= 0xEF; ++lead) {
    // No overlong forms under E0, no surrogates under ED.
    const int first = lead == 0xE0 ? 0xA0 : 0x80;
    const int last = lead == 0xED ? 0x9F : 0xBF;
    for (int second = first; second <= last; ++second) {
      for (int third = 0x80; third <= 0xBF; ++third) {
        b[0] = static_cast<unsigned char>(lead);
        b[1] = static_cast<unsigned char>(second);
        b[2] = static_cast<unsigned char>(third);
        if (taken(b) && !holds(line_break_class_of_three_bytes(b))) return false;
      }
    }
  }
  return true;
}

// The code point is one the state `s` neither breaks before nor leaves.
constexpr auto keeps(State s) {
  return [s](C c) { return transition(s, c) == s; };
}

// The prose chunks (prose/ascii_prose.h) take the letters of more bytes as 'a'
// and the curly quotes as '"', in every state.
static_assert(kAsciiLineBreakClasses[int{'a'}] == C::AL &&
              kAsciiLineBreakClasses[int{'"'}] == C::QU);
static_assert(every_sequence_taken(
    [](const unsigned char* b) {
      return prose::is_letter_lead(b[0]) || prose::is_extended_letter(b[0], b[1]);
    },
    [](C c) { return c == C::AL; }));
static_assert(every_sequence_taken([](const unsigned char* b) { return prose::is_curly_quote(b); },
                                   [](C c) { return c == C::QU; }));

// The look-back (look_back.h) passes the same letters after a letter or a
// digit as letters of class AL: no break before them, and the plain state
// of AL after them, from each state it passes them in.
static_assert(every_sequence_taken(
    [](const unsigned char* b) {
      return prose::is_letter_lead(b[0]) || prose::is_extended_letter(b[0], b[1]);
    },
    [](C c) {
      for (const C before : {C::AL, C::NU}) {
        const State s = kSynchronised[static_cast<int>(before)];
        if (!is_quiet_state(s) || transition(s, c) != kSynchronised[static_cast<int>(C::AL)]) {
          return false;
        }
      }
      return word_letter_class(0xC3) == C::AL;
    }));

// Looking back over a Devanagari word, the look-back takes the state after
// its first letter that may start a word as the plain state of AL: they are
// all AL, and its letters and marks keep that state (script_words_hold
// below).
static_assert(
    every_sequence_taken([](const unsigned char* b) { return Devanagari::is_word_start(b); },
                         [](C c) { return c == C::AL; }));

// The script words (letters/script_words.h) take, in the plain state of a script's
// letters, its letters and marks without a break or a change of state, and
// a space or a line feed before a word start as a break before it (after
// the line feed, a mandatory one) that leads to that plain state again.
template <class Script>
constexpr bool script_words_hold() {
  const State letters = plain_state(Script::kClass);
  const auto is_letter = [](const unsigned char* b) { return Script::is_letter(b); };
  const auto is_word_start = [](const unsigned char* b) { return Script::is_word_start(b); };
  if (!every_sequence_taken(is_letter, keeps(letters))) return false;
  for (const C between : {C::SP, C::LF}) {
    const Transition gap = transition(letters, between);
    if (step_of(gap) != Step::kNone) return false;
    const Step expected = between == C::LF ? Step::kMandatory : Step::kAllowed;
    const auto starts_a_word = [&](C c) {
      const Transition t = transition(next_state(gap), c);
      return step_of(t) == expected && next_state(t) == letters;
    };
    if (!every_sequence_taken(is_word_start, starts_a_word)) return false;
  }
  // A word start is a letter too: the blocks take it as one.
  return every_sequence_taken(
      [=](const unsigned char* b) { return is_word_start(b) && !is_letter(b); },
      [](C) { return false; });
}

static_assert(script_words_hold<Devanagari>());
static_assert(script_words_hold<Arabic>());
static_assert(script_words_hold<Hebrew>());

}  // namespace brenlow::unicode::line_break::claims
