// What the paths take for granted of the byte sets (byte_sets.h), proven by
// the compiler for every well-formed sequence of two or three bytes that a
// set holds, against the tables generated from the Unicode data: a set that
// stands for a class ("under these leads, every code point is a letter") is
// stated here as its path's claim about the state table, and a false claim
// stops the build. Nothing is compiled into the library.
//
// Four-byte sequences are in no set. The vector forms of the sets are held
// to their scalar forms by tests/unit/line_break_by_bytes_test.cpp and
// tests/unit/ascii_prose_test.cpp.
#include "unicode/data/line_break_by_bytes.h"
#include "unicode/line_break/byte_sets.h"
#include "unicode/line_break/state_facts.h"
#include "unicode/line_break/state_table.h"

namespace brenlow::unicode::line_break {
namespace {

// Whether `holds(c)` for the class `c` of every well-formed sequence of one,
// two or three bytes that `taken(bytes)` accepts. The bytes after a
// sequence, which a test may read, are zero.
template <class Taken, class Holds>
constexpr bool every_sequence_taken(Taken taken, Holds holds) {
  unsigned char b[4] = {};
  for (int byte = 0; byte < 0x80; ++byte) {
    b[0] = static_cast<unsigned char>(byte);
    if (taken(b) && !holds(kAsciiLineBreakClasses[byte])) return false;
  }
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

// The same for the sequences of each set of `kSets`.
template <const auto&... kSets, class Holds>
constexpr bool every_set_taken(Holds holds) {
  return (every_sequence_taken([](const unsigned char* b) { return contains<kSets>(b); }, holds) &&
          ...);
}

constexpr auto is = [](C expected) { return [expected](C c) { return c == expected; }; };

// The tables by byte hold what the rows hold, and no set has a lead byte of
// four.
template <const auto& kRows>
constexpr bool table_is_the_rows() {
  for (int byte = 0; byte < 256; ++byte) {
    const unsigned char b[3] = {static_cast<unsigned char>(byte), 0x80, 0x80};
    if (kTable<kRows>[b[0]] != contains<kRows>(b)) return false;
    if (byte >= 0xF0 && contains<kRows>(b)) return false;
  }
  return true;
}
static_assert(table_is_the_rows<kQuietAscii>() && table_is_the_rows<kLetterLeads>() &&
              table_is_the_rows<kAsciiLetters>());

// The prose chunks (fast/prose/) take the letters of more bytes as 'a' and
// the curly quotes as '"', in every state.
static_assert(kAsciiLineBreakClasses[int{'a'}] == C::AL &&
              kAsciiLineBreakClasses[int{'"'}] == C::QU);
static_assert(every_set_taken<kLetterLeads, kExtendedLetters>(is(C::AL)));
static_assert(every_set_taken<kCurlyQuotes>(is(C::QU)));

// The look-back (look_back.h) passes a word run (word_runs.h) after a letter
// or a digit, and the words of letters (fast/letters/) after a letter: no
// break before its first code point, which leads to the plain state of AL,
// and none before the others, which keep it; and backwards, no break
// inside a run of quiet ASCII and two-byte letters, of the classes AL and
// NU, which synchronise.
constexpr bool starts_a_word_run(C c) {
  for (const C before : {C::AL, C::NU, C::HL}) {
    if (transition(plain_state(before), c) != plain_state(C::AL)) return false;
  }
  return is_quiet_state(plain_state(C::AL)) && is_quiet_state(plain_state(C::NU));
}
constexpr auto keeps_a_word_run = [](C c) {
  return transition(plain_state(C::AL), c) == plain_state(C::AL);
};
static_assert(every_set_taken<kQuietAscii, kLetterLeads>(quiet_class));
static_assert(every_set_taken<kAsciiLetters, kLetterLeads, kExtendedLetters, kDevanagariWordStarts,
                              kArabicWordStarts>(starts_a_word_run));
static_assert(every_set_taken<kAsciiLetters, kLetterLeads, kExtendedLetters, kDevanagariLetters,
                              kArabicLetters>(keeps_a_word_run));

// Looking back over a Devanagari word, the look-back takes the state after
// its first letter that may start a word as the plain state of AL: they are
// all AL, and its letters and marks keep that state (script_words_hold
// below).
static_assert(every_set_taken<kDevanagariWordStarts>(is(C::AL)));

// The script words (fast/letters/script_words.h) take, in the plain state of
// a script's letters, its letters and marks without a break or a change of
// state, and a space or a line feed before a word start as a break before
// it (after the line feed, a mandatory one) that leads to that plain state
// again.
template <class Script>
constexpr bool script_words_hold() {
  constexpr State letters = plain_state(Script::kClass);
  const auto keeps = [](C c) { return transition(letters, c) == letters; };
  if (!every_set_taken<Script::kLetters>(keeps)) return false;
  for (const C between : {C::SP, C::LF}) {
    const Transition gap = transition(letters, between);
    if (step_of(gap) != Step::kNone) return false;
    const Step expected = between == C::LF ? Step::kMandatory : Step::kAllowed;
    const auto starts_a_word = [&](C c) {
      const Transition t = transition(next_state(gap), c);
      return step_of(t) == expected && next_state(t) == letters;
    };
    if (!every_set_taken<Script::kWordStarts>(starts_a_word)) return false;
  }
  // A word start is a letter too: the blocks take it as one.
  return every_sequence_taken(
      [](const unsigned char* b) { return is_word_start<Script>(b) && !is_letter<Script>(b); },
      [](C) { return false; });
}

static_assert(script_words_hold<Devanagari>());
static_assert(script_words_hold<Arabic>());
static_assert(script_words_hold<Hebrew>());

}  // namespace
}  // namespace brenlow::unicode::line_break
