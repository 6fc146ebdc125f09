// Runs of letters of the scripts whose blocks hold nothing but letters and
// marks: in two bytes Latin with diacritics (lead bytes C3..CA), combining
// diacritics (CC), Greek, Cyrillic and Armenian (CE..D5), with ASCII letters
// and, in three bytes, Latin Extended Additional (U+1E00..U+1EFF, the
// precomposed letters of Vietnamese) among them; Arabic's letters and marks
// (U+0620..U+065F, U+066E..U+06BF); Hebrew's letters (U+05D0..U+05EA, class
// HL); in three bytes Devanagari's letters and signs (U+0900..U+0963).
// In the plain state of AL they neither break (LB28) nor change the state
// (LB9 for the marks), so a run is skipped 16 bytes at a time by the bytes
// alone. The blocks' classes are checked against the generated tables by
// tests/unit/line_break_by_bytes_test.cpp.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>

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

// Arabic's letters and marks: D8 A0..BF, D9 80..9F and AE..BF, DA, leaving
// out the punctuation, digits and signs of U+0600..U+061F and U+0660..U+066D.
constexpr bool is_arabic_letter(const unsigned char* p) {
  return (p[0] == 0xD8 && p[1] >= 0xA0) || (p[0] == 0xD9 && (p[1] <= 0x9F || p[1] >= 0xAE)) ||
         p[0] == 0xDA;
}

// The first code point from `p` (at a code point) that is not one of them.
inline const unsigned char* skip_arabic_run(const unsigned char* p,
                                            const unsigned char* end) noexcept {
#if defined(__SSE2__)
  while (end - p >= 17) {
    const auto all = [](int byte) { return _mm_set1_epi8(static_cast<char>(byte)); };
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    const __m128i continuation = _mm_cmpeq_epi8(_mm_and_si128(v, all(0xC0)), all(0x80));
    // Unsigned comparisons of the second byte.
    const __m128i from_a0 = _mm_cmpeq_epi8(_mm_max_epu8(second, all(0xA0)), second);
    const __m128i to_9f = _mm_cmpeq_epi8(_mm_min_epu8(second, all(0x9F)), second);
    const __m128i from_ae = _mm_cmpeq_epi8(_mm_max_epu8(second, all(0xAE)), second);
    const __m128i letter = _mm_or_si128(
        _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(v, all(0xD8)), from_a0),
                     _mm_and_si128(_mm_cmpeq_epi8(v, all(0xD9)), _mm_or_si128(to_9f, from_ae))),
        _mm_cmpeq_epi8(v, all(0xDA)));
    const __m128i good = _mm_or_si128(continuation, letter);
    const unsigned others = ~static_cast<unsigned>(_mm_movemask_epi8(good)) & 0xFFFFu;
    if (others != 0) return p + __builtin_ctz(others);
    // On to the next code point: the last one of the block may go on
    // into the next.
    p += 16;
    if (utf8::is_continuation(*p)) ++p;
  }
#endif
  while (end - p >= 2 && is_arabic_letter(p))
    p += 2;
  return p;
}

// Hebrew's letters, U+05D0..U+05EA: D7 90..AA. They are HL, and in the
// plain state of HL they neither break nor change it.
constexpr bool is_hebrew_letter(const unsigned char* p) {
  return p[0] == 0xD7 && p[1] >= 0x90 && p[1] <= 0xAA;
}

// The first code point from `p` (at a code point) that is not one of them.
inline const unsigned char* skip_hebrew_run(const unsigned char* p,
                                            const unsigned char* end) noexcept {
#if defined(__SSE2__)
  while (end - p >= 17) {
    const auto all = [](int byte) { return _mm_set1_epi8(static_cast<char>(byte)); };
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    const __m128i continuation = _mm_cmpeq_epi8(_mm_and_si128(v, all(0xC0)), all(0x80));
    // 90..AA moved to the bottom of the signed range.
    const __m128i letter_second =
        _mm_cmplt_epi8(_mm_add_epi8(second, all(0x80 - 0x90)), all(0x80 + 0xAA - 0x90 + 1));
    const __m128i letter = _mm_and_si128(_mm_cmpeq_epi8(v, all(0xD7)), letter_second);
    const __m128i good = _mm_or_si128(continuation, letter);
    const unsigned others = ~static_cast<unsigned>(_mm_movemask_epi8(good)) & 0xFFFFu;
    if (others != 0) return p + __builtin_ctz(others);
    // On to the next code point: the last one of the block may go on
    // into the next.
    p += 16;
    if (utf8::is_continuation(*p)) ++p;
  }
#endif
  while (end - p >= 2 && is_hebrew_letter(p))
    p += 2;
  return p;
}

// Devanagari's letters and signs: E0 A4 80..BF and E0 A5 80..A3, stopping
// short of the dandas (U+0964, U+0965, BA) and the digits.
constexpr bool is_devanagari_letter(const unsigned char* p) {
  return p[0] == 0xE0 && (p[1] == 0xA4 || (p[1] == 0xA5 && p[2] <= 0xA3));
}

// The first code point from `p` (at a code point) that is not one of them.
inline const unsigned char* skip_devanagari_run(const unsigned char* p,
                                                const unsigned char* end) noexcept {
#if defined(__SSE2__)
  // Each block tests the code points that start in its 16 bytes, reading
  // two more for the last of them.
  while (end - p >= 18) {
    const auto load = [](const unsigned char* at) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    };
    const auto all = [](int byte) { return _mm_set1_epi8(static_cast<char>(byte)); };
    const __m128i v = load(p);
    const __m128i second = load(p + 1);
    const __m128i third = load(p + 2);
    const __m128i lead = _mm_cmpeq_epi8(v, all(0xE0));
    const __m128i continuation = _mm_cmpeq_epi8(_mm_and_si128(v, all(0xC0)), all(0x80));
    // third <= A3, unsigned
    const __m128i low_third = _mm_cmpeq_epi8(_mm_min_epu8(third, all(0xA3)), third);
    const __m128i letter =
        _mm_or_si128(_mm_cmpeq_epi8(second, all(0xA4)),
                     _mm_and_si128(_mm_cmpeq_epi8(second, all(0xA5)), low_third));
    // A byte that is neither a continuation nor the lead of a letter.
    const __m128i good = _mm_or_si128(continuation, _mm_and_si128(lead, letter));
    const unsigned others = ~static_cast<unsigned>(_mm_movemask_epi8(good)) & 0xFFFFu;
    if (others != 0) return p + __builtin_ctz(others);
    // On to the next code point: the last one of the block may go on
    // into the next.
    p += 16;
    while (utf8::is_continuation(*p))
      ++p;
  }
#endif
  while (end - p >= 3 && is_devanagari_letter(p))
    p += 3;
  return p;
}

// The runs that may start at each lead byte.
enum class LetterRun : std::uint8_t { kNone, kAlphabet, kArabic, kDevanagari };

struct LetterRuns {
  LetterRun of_lead[256];
};

constexpr LetterRuns make_letter_runs() {
  LetterRuns runs{};
  for (int byte = 0; byte < 256; ++byte) {
    const auto b = static_cast<unsigned char>(byte);
    if (byte < 0x80 ? is_alphabet_byte(b) : is_alphabet_lead(b)) {
      runs.of_lead[byte] = LetterRun::kAlphabet;
    }
  }
  // Latin Extended Additional, or nothing when E1 leads another block.
  runs.of_lead[0xE1] = LetterRun::kAlphabet;
  for (const int lead : {0xD8, 0xD9, 0xDA})
    runs.of_lead[lead] = LetterRun::kArabic;
  runs.of_lead[0xE0] = LetterRun::kDevanagari;
  return runs;
}

inline constexpr LetterRuns kLetterRuns = make_letter_runs();

// In the plain state of AL: the end of the run of letters and marks from
// `p` (at a code point) that these paths take by their bytes, or `p`.
inline const unsigned char* skip_letter_run(const unsigned char* p,
                                            const unsigned char* end) noexcept {
  switch (kLetterRuns.of_lead[*p]) {
    case LetterRun::kAlphabet:
      return skip_alphabet_run(p, end);
    case LetterRun::kArabic:
      return skip_arabic_run(p, end);
    case LetterRun::kDevanagari:
      // E0 leads the other scripts of India and Thai too: those go on by
      // code point.
      return p[1] == 0xA4 || p[1] == 0xA5 ? skip_devanagari_run(p, end) : p;
    case LetterRun::kNone:
      break;
  }
  return p;
}

}  // namespace brenlow::unicode::line_break
