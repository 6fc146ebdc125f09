// Runs of letters of the alphabets whose blocks hold nothing but letters
// and marks: in two bytes Latin with diacritics (lead bytes C3..CA),
// combining diacritics (CC), Greek, Cyrillic and Armenian (CE..D5), with
// ASCII letters and, in three bytes, Latin Extended Additional (U+1E00..
// U+1EFF, the precomposed letters of Vietnamese) among them. In the plain
// state of AL they neither break (LB28) nor change the state (LB9 for the
// marks), so a run is skipped 16 bytes at a time by the bytes alone. That
// every code point these tests take keeps the state is proven in
// byte_claims.h.
#pragma once

#include <cstdint>
#include <cstring>

#include "support/utf8.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brenlow::unicode::line_break {

// The bytes of such runs: ASCII letters, continuation bytes, and the lead
// bytes of those blocks. Starting at a code point, the first byte that is
// not one ends the run at a code point too, as every lead among them starts
// a two-byte sequence.
constexpr bool is_alphabet_byte(unsigned char byte) {
  return static_cast<unsigned char>((byte | 0x20) - 'a') < 26 || utf8::is_continuation(byte) ||
         (byte >= 0xC3 && byte <= 0xCA) || byte == 0xCC || (byte >= 0xCE && byte <= 0xD5);
}

// Latin Extended Additional: E1 B8..BB, then a continuation byte. Only the
// lead needs the second byte; the two after it are continuation bytes,
// which is_alphabet_byte() takes, so a run still ends at a code point.
constexpr bool is_latin_extended_additional(const unsigned char* p, const unsigned char* end) {
  return p[0] == 0xE1 && end - p >= 2 && (p[1] & 0xFC) == 0xB8;
}

// The lead bytes of two-byte sequences whose 64 code points are all letters
// or marks (AL or CM).
constexpr bool is_alphabet_lead(unsigned char byte) {
  return byte >= 0xC2 && byte < 0xE0 && is_alphabet_byte(byte);
}

// The first byte from `p` (at a code point) that is not an alphabet byte
// nor the lead of Latin Extended Additional.
inline const unsigned char* skip_alphabet_run(const unsigned char* p,
                                              const unsigned char* end) noexcept {
#if defined(__SSE2__)
  // Each block reads one byte more, the second byte of a lead at its end.
  while (end - p >= 17) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    const auto below = [v](int first, int count) {
      // Bytes first..first+count-1, moved to the bottom of the signed range.
      const __m128i moved = _mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(0x80 - first)));
      return _mm_cmplt_epi8(moved, _mm_set1_epi8(static_cast<char>(0x80 + count)));
    };
    const __m128i folded = _mm_or_si128(v, _mm_set1_epi8(0x20));
    const __m128i letter =
        _mm_cmplt_epi8(_mm_add_epi8(folded, _mm_set1_epi8(static_cast<char>(0x80 - 'a'))),
                       _mm_set1_epi8(static_cast<char>(0x80 + 26)));
    const __m128i continuation =
        _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xC0))),
                       _mm_set1_epi8(static_cast<char>(0x80)));
    const __m128i leads = _mm_or_si128(_mm_or_si128(below(0xC3, 8), below(0xCE, 8)),
                                       _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xCC))));
    const __m128i extended =
        _mm_and_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xE1))),
                      _mm_cmpeq_epi8(_mm_and_si128(second, _mm_set1_epi8(static_cast<char>(0xFC))),
                                     _mm_set1_epi8(static_cast<char>(0xB8))));
    const __m128i alphabet =
        _mm_or_si128(_mm_or_si128(letter, continuation), _mm_or_si128(leads, extended));
    const unsigned others = ~static_cast<unsigned>(_mm_movemask_epi8(alphabet)) & 0xFFFFu;
    if (others != 0) return p + __builtin_ctz(others);
    p += 16;
  }
#endif
  while (p < end && (is_alphabet_byte(*p) || is_latin_extended_additional(p, end)))
    ++p;
  return p;
}

}  // namespace brenlow::unicode::line_break
