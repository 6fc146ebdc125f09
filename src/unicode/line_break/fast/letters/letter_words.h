// The path for words of letters and marks and the single spaces between
// them: ASCII letters, and letters and marks in two bytes (Cyrillic, Greek,
// Arabic, Hebrew, accented Latin) or three (Devanagari, Thai and the other
// scripts of India and South-East Asia). After a letter, letters neither
// break (LB28) nor change the state but for AL against HL, and marks attach
// (LB9); a space between two letters gives a break before the second (LB18).
#pragma once

#include <cstdint>
#include <initializer_list>

#include "unicode/data/line_break_by_bytes.h"
#include "unicode/line_break/fast/letters/script_words.h"
#include "unicode/line_break/state_table.h"
#include "unicode/line_break/walk.h"
#include "unicode/line_break/word_runs.h"

namespace brenlow::unicode::line_break::letters {

constexpr bool is_letter_state(State s) {
  return s == plain_state(C::AL) || s == plain_state(C::HL);
}

// The first bytes the loop below may start at: a letter or mark of two or
// three bytes, an ASCII letter, or a space before a letter.
constexpr bool letter_words_may_start_at(unsigned char lead) {
  return (lead >= 0x80 && lead < 0xF0) || lead == ' ' || kTable<kAsciiLetters>[lead];
}

inline constexpr std::uint64_t kWordClasses =
    class_bit(C::AL) | class_bit(C::HL) | class_bit(C::CM);

// What the loop below takes for granted: from the plain state of a letter,
// a letter or a mark gives no break and the plain state of the last letter;
// a space or a line feed gives no break, and a letter after it a break
// (mandatory after the line feed) and its plain state.
constexpr bool words_follow_the_table() {
  for (const C letter : {C::AL, C::HL}) {
    for (const C c : {C::AL, C::HL, C::CM}) {
      const Transition t = transition(plain_state(letter), c);
      if (step_of(t) != Step::kNone) return false;
      if (next_state(t) != plain_state(c == C::CM ? letter : c)) return false;
    }
    for (const C between : {C::SP, C::LF}) {
      const Transition gap = transition(plain_state(letter), between);
      if (step_of(gap) != Step::kNone) return false;
      const Step expected = between == C::LF ? Step::kMandatory : Step::kAllowed;
      for (const C c : {C::AL, C::HL}) {
        const Transition t = transition(next_state(gap), c);
        if (step_of(t) != expected || next_state(t) != plain_state(c)) return false;
      }
    }
  }
  return true;
}

static_assert(words_follow_the_table());

// The state after a letter or a mark (which keeps the state) of class `c`.
// Written without a branch, as marks and letters alternate unpredictably in
// the scripts of India.
inline State after_letter_or_mark(State s, C c) noexcept {
  const unsigned keep = 0u - static_cast<unsigned>(c == C::CM);  // all ones for a mark
  return static_cast<State>((s & keep) | (plain_state(c) & ~keep));
}

// Entered in the plain state of AL or HL. Takes the letters and marks that
// follow, and a space or a line feed when a letter follows it; stops before
// any other code point, or once it has taken the letter after the first
// break beyond the limit, and leaves the plain state of the last letter.
inline Progress letter_words(const Scan& scan, const unsigned char* p, State s) noexcept {
  const unsigned char* const end = scan.end;
  const unsigned char* noted = nullptr;
  while (p < end) {
    const unsigned char lead = *p;
    if (lead < 0x80) {
      if (kTable<kAsciiLetters>[lead]) {
        p = skip_word_run(p, end);
        s = plain_state(C::AL);
        continue;
      }
      // A space or a line feed, then a letter: a break before the letter.
      if ((lead != ' ' && lead != '\n') || end - p < 2) break;
      const unsigned char* const letter = p + 1;
      C k = C::AL;
      int length = 1;
      if (*letter >= 0x80) {
        if (*letter >= 0xF0) break;
        const ClassAt next = line_break_class_at(letter);
        if (next.c != C::AL && next.c != C::HL) break;
        k = next.c;
        length = next.length;
      } else if (!kTable<kAsciiLetters>[*letter]) {
        break;
      }
      p = letter + length;
      s = plain_state(k);
      if (letter >= scan.stop) return {p, s, noted, letter, lead == '\n'};
      noted = letter;
      continue;
    }
    // The runs that the paths for the scripts take by their bytes.
    WordsTaken words{p, noted, nullptr};
    if (s == plain_state(C::AL)) {
      // E0 leads Thai and the other scripts of India too: those go on by
      // code point.
      if (lead == 0xE0 && (p[1] == 0xA4 || p[1] == 0xA5)) {
        words = script_words<Devanagari>(scan, p, noted);
      } else if (lead >= 0xD8 && lead <= 0xDA) {
        words = script_words<Arabic>(scan, p, noted);
      }
    } else if (lead == 0xD7) {
      // Hebrew letters after HL keep its plain state.
      words = script_words<Hebrew>(scan, p, noted);
    }
    if (words.beyond != nullptr) return {words.next, s, words.noted, words.beyond, words.mandatory};
    noted = words.noted;
    if (words.next != p) {
      p = words.next;
      continue;
    }
    if (lead >= 0xF0) break;  // no letter or mark in four bytes takes this path
    const ClassAt next = line_break_class_at(p);
    if ((kWordClasses >> static_cast<int>(next.c) & 1) == 0) break;
    s = after_letter_or_mark(s, next.c);
    p += next.length;
  }
  return {p, s, noted, nullptr, false};
}

}  // namespace brenlow::unicode::line_break::letters
