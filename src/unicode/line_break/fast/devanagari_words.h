// Words of Devanagari and the single spaces between them, 16 bytes at a
// time. Hindi's words are short, four or five code points, so taking one
// word at a time (alphabet_runs.h) leaves most of the work to the space
// between words. Here a block takes both: in the plain state of AL the
// letters and signs U+0900..U+0963 neither break nor change the state
// (LB28, LB9), and a space followed by a letter that may start a word
// gives a break before that letter (LB18) and the plain state of AL again.
// The ranges' classes are checked by tests/unit/line_break_by_bytes_test.cpp.
#pragma once

#include "unicode/line_break/fast/alphabet_runs.h"
#include "unicode/line_break/walk.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brenlow::unicode::line_break {

// The letters after a space that the blocks take: E0 A4 84..B9
// (U+0904..U+0939, the vowels and consonants) and E0 A5 98..A1
// (U+0958..U+0961), all of class AL. A sign after a space is no word start
// (LB10 makes it a letter of its own), nor are the dandas and digits.
constexpr bool is_devanagari_word_start(const unsigned char* p) {
  return p[0] == 0xE0 && ((p[1] == 0xA4 && p[2] >= 0x84 && p[2] <= 0xB9) ||
                          (p[1] == 0xA5 && p[2] >= 0x98 && p[2] <= 0xA1));
}

struct WordsTaken {
  const unsigned char* next;    // the first byte not taken, at a code point
  const unsigned char* noted;   // the last break within the limit, or as given
  const unsigned char* beyond;  // the first break beyond it, or null
};

// Entered in the plain state of AL at a code point, with the last break
// noted so far. Takes whole blocks of such words and spaces and then the
// bytes of the last block up to the first that is neither, or stops once it
// has taken the letter after the first break beyond the limit; leaves the
// plain state of AL. The bytes after a block's end are left to the caller.
inline WordsTaken devanagari_words([[maybe_unused]] const Scan& scan, const unsigned char* p,
                                   const unsigned char* noted) noexcept {
#if defined(__SSE2__)
  const auto load = [](const unsigned char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  };
  const auto all = [](int byte) { return _mm_set1_epi8(static_cast<char>(byte)); };
  // Unsigned byte comparisons.
  const auto at_most = [](__m128i v, __m128i bound) {
    return _mm_cmpeq_epi8(_mm_min_epu8(v, bound), v);
  };
  const auto within = [at_most, all](__m128i v, int first, int last) {
    return _mm_andnot_si128(at_most(v, all(first - 1)), at_most(v, all(last)));
  };
  // A block reads three bytes beyond its 16: the word start after a space
  // in its last byte.
  while (scan.end - p >= 19) {
    const __m128i v = load(p);
    const __m128i second = load(p + 1);
    const __m128i third = load(p + 2);
    const __m128i fourth = load(p + 3);
    const __m128i continuation = _mm_cmpeq_epi8(_mm_and_si128(v, all(0xC0)), all(0x80));
    // The leads of U+0900..U+0963.
    const __m128i letter = _mm_and_si128(
        _mm_cmpeq_epi8(v, all(0xE0)),
        _mm_or_si128(_mm_cmpeq_epi8(second, all(0xA4)),
                     _mm_and_si128(_mm_cmpeq_epi8(second, all(0xA5)), at_most(third, all(0xA3)))));
    // The spaces before a word start.
    const __m128i starts =
        _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(third, all(0xA4)), within(fourth, 0x84, 0xB9)),
                     _mm_and_si128(_mm_cmpeq_epi8(third, all(0xA5)), within(fourth, 0x98, 0xA1)));
    const __m128i space = _mm_and_si128(
        _mm_and_si128(_mm_cmpeq_epi8(v, all(' ')), _mm_cmpeq_epi8(second, all(0xE0))), starts);
    const __m128i good = _mm_or_si128(_mm_or_si128(continuation, letter), space);
    const unsigned others = ~static_cast<unsigned>(_mm_movemask_epi8(good)) & 0xFFFFu;
    const int taken = others == 0 ? 16 : __builtin_ctz(others);
    // A break before the byte after each space taken.
    unsigned breaks = (static_cast<unsigned>(_mm_movemask_epi8(space)) & ((1u << taken) - 1)) << 1;
    while (breaks != 0) {
      const unsigned char* const at = p + __builtin_ctz(breaks);
      if (at >= scan.stop) return {at + 3, noted, at};
      noted = at;
      breaks &= breaks - 1;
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
