// Words of one script and the single spaces between them, 16 bytes at a
// time: Devanagari, Arabic and Hebrew. Their words are short, four or five
// code points, so taking one word at a time (alphabet_runs.h) leaves most
// of the work to the space between words. Here a block takes both: in the
// plain state of its letters (AL, or HL for Hebrew) a script's letters and
// marks neither break nor change the state (LB28, LB9), and a space
// followed by a letter that may start a word gives a break before that
// letter (LB18) and the same plain state again; so does a line feed (one
// message a line is common), whose break is mandatory (LB5). The ranges' classes are
// checked by tests/unit/line_break_by_bytes_test.cpp.
#pragma once

#include "unicode/line_break/fast/alphabet_runs.h"
#include "unicode/line_break/walk.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brenlow::unicode::line_break {

// What a block needs of a script, as a byte test for the tests and as the
// same test on 16 bytes at once: whether a code point of the run (a letter
// or a mark) starts at a byte, and whether a word starts there (a letter of
// the state's class, never a mark: after a space a mark stands alone, LB10).
// The vector tests take the bytes from each position on: `at[0]` holds the
// bytes at positions 0..15, `at[1]` those one further, and so on.

// Devanagari: letters and signs E0 A4 80..BF and E0 A5 80..A3 (U+0900..
// U+0963, short of the dandas and digits); word starts E0 A4 84..B9
// (U+0904..U+0939, the vowels and consonants) and E0 A5 98..A1
// (U+0958..U+0961), all AL.
struct Devanagari {
  static constexpr int kLength = 3;
  static constexpr bool is_letter(const unsigned char* p) { return is_devanagari_letter(p); }
  static constexpr bool is_word_start(const unsigned char* p) {
    return p[0] == 0xE0 && ((p[1] == 0xA4 && p[2] >= 0x84 && p[2] <= 0xB9) ||
                            (p[1] == 0xA5 && p[2] >= 0x98 && p[2] <= 0xA1));
  }
};

// Arabic: letters and marks D8 A0..BF, D9 80..9F and AE..BF, DA
// (is_arabic_letter()); word starts D8 A0..BF, D9 80..8A and DA (U+0620..
// U+064A, U+0680..U+06BF), all AL.
struct Arabic {
  static constexpr int kLength = 2;
  static constexpr bool is_letter(const unsigned char* p) { return is_arabic_letter(p); }
  static constexpr bool is_word_start(const unsigned char* p) {
    return (p[0] == 0xD8 && p[1] >= 0xA0) || (p[0] == 0xD9 && p[1] <= 0x8A) || p[0] == 0xDA;
  }
};

// Hebrew: letters D7 90..AA (U+05D0..U+05EA), all HL; each starts a word.
struct Hebrew {
  static constexpr int kLength = 2;
  static constexpr bool is_letter(const unsigned char* p) { return is_hebrew_letter(p); }
  static constexpr bool is_word_start(const unsigned char* p) { return is_hebrew_letter(p); }
};

struct WordsTaken {
  const unsigned char* next;    // the first byte not taken, at a code point
  const unsigned char* noted;   // the last break within the limit, or as given
  const unsigned char* beyond;  // the first break beyond it, or null
  bool mandatory = false;       // the break at `beyond` follows a line feed
};

#if defined(__SSE2__)
namespace words {

inline __m128i all(int byte) noexcept {
  return _mm_set1_epi8(static_cast<char>(byte));
}
inline __m128i is(__m128i v, int byte) noexcept {
  return _mm_cmpeq_epi8(v, all(byte));
}
// Unsigned byte comparisons.
inline __m128i at_most(__m128i v, int last) noexcept {
  return _mm_cmpeq_epi8(_mm_min_epu8(v, all(last)), v);
}
inline __m128i at_least(__m128i v, int first) noexcept {
  return _mm_cmpeq_epi8(_mm_max_epu8(v, all(first)), v);
}
inline __m128i within(__m128i v, int first, int last) noexcept {
  return _mm_and_si128(at_least(v, first), at_most(v, last));
}

// The vector forms of the scripts' tests, on the bytes from a position on.
inline __m128i letters(Devanagari, const __m128i* at) noexcept {
  return _mm_and_si128(
      is(at[0], 0xE0),
      _mm_or_si128(is(at[1], 0xA4), _mm_and_si128(is(at[1], 0xA5), at_most(at[2], 0xA3))));
}
inline __m128i word_starts(Devanagari, const __m128i* at) noexcept {
  return _mm_and_si128(is(at[0], 0xE0),
                       _mm_or_si128(_mm_and_si128(is(at[1], 0xA4), within(at[2], 0x84, 0xB9)),
                                    _mm_and_si128(is(at[1], 0xA5), within(at[2], 0x98, 0xA1))));
}
inline __m128i letters(Arabic, const __m128i* at) noexcept {
  return _mm_or_si128(
      _mm_or_si128(_mm_and_si128(is(at[0], 0xD8), at_least(at[1], 0xA0)),
                   _mm_and_si128(is(at[0], 0xD9),
                                 _mm_or_si128(at_most(at[1], 0x9F), at_least(at[1], 0xAE)))),
      is(at[0], 0xDA));
}
inline __m128i word_starts(Arabic, const __m128i* at) noexcept {
  return _mm_or_si128(_mm_or_si128(_mm_and_si128(is(at[0], 0xD8), at_least(at[1], 0xA0)),
                                   _mm_and_si128(is(at[0], 0xD9), at_most(at[1], 0x8A))),
                      is(at[0], 0xDA));
}
inline __m128i letters(Hebrew, const __m128i* at) noexcept {
  return _mm_and_si128(is(at[0], 0xD7), within(at[1], 0x90, 0xAA));
}
inline __m128i word_starts(Hebrew, const __m128i* at) noexcept {
  return letters(Hebrew{}, at);
}

}  // namespace words
#endif

// Entered in the plain state of the script's letters at a code point, with
// the last break noted so far. Takes whole blocks of the script's words and
// spaces and then the bytes of the last block up to the first that is
// neither, or stops once it has taken the letter after the first break
// beyond the limit; leaves the state it was entered in. The bytes after a
// block's end are left to the caller.
template <class Script>
inline WordsTaken script_words([[maybe_unused]] const Scan& scan, const unsigned char* p,
                               const unsigned char* noted) noexcept {
#if defined(__SSE2__)
  constexpr int kLength = Script::kLength;
  // A block reads the bytes of a word start after a space in its last byte.
  while (scan.end - p >= 16 + kLength) {
    __m128i at[kLength + 1];
    for (int i = 0; i <= kLength; ++i)
      at[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i continuation =
        _mm_cmpeq_epi8(_mm_and_si128(at[0], words::all(0xC0)), words::all(0x80));
    const __m128i letter = words::letters(Script{}, at);
    // The spaces and line feeds before a word start.
    const __m128i line_feed = words::is(at[0], '\n');
    const __m128i space = _mm_and_si128(_mm_or_si128(words::is(at[0], ' '), line_feed),
                                        words::word_starts(Script{}, at + 1));
    const __m128i good = _mm_or_si128(_mm_or_si128(continuation, letter), space);
    const unsigned others = ~static_cast<unsigned>(_mm_movemask_epi8(good)) & 0xFFFFu;
    const int taken = others == 0 ? 16 : __builtin_ctz(others);
    // A break before the byte after each space taken; those from the stop
    // on are beyond the limit. Worked out without a branch per break, as
    // short lines end after one or two.
    const unsigned breaks = (static_cast<unsigned>(_mm_movemask_epi8(space)) & ((1u << taken) - 1))
                            << 1;
    const std::ptrdiff_t limit = scan.stop - p;
    const unsigned from_stop = limit <= 0 ? ~0u : limit >= 32 ? 0u : ~0u << limit;
    const unsigned within = breaks & ~from_stop;
    noted = within != 0 ? p + (31 - __builtin_clz(within)) : noted;
    if (const unsigned past = breaks & from_stop; past != 0) {
      const unsigned char* const before = p + __builtin_ctz(past);
      return {before + kLength, noted, before, before[-1] == '\n'};
    }
    if (others != 0) return {p + taken, noted, nullptr};
    // On to the next code point: the last one of the block may go on into
    // the next.
    p += 16;
    while (utf8::is_continuation(*p))
      ++p;
  }
#endif
  return {p, noted, nullptr};
}

}  // namespace brenlow::unicode::line_break
