// The letters and marks of Devanagari, Arabic and Hebrew, which in the
// plain state of their letters (AL, or HL for Hebrew) neither break (LB28)
// nor change the state (LB9 for the marks), as byte tests and as tests of
// 16 bytes at once (support/simd/vector128.h), for the path that takes their words and the spaces
// between them (script_words.h). What the paths take for granted of every
// code point these tests accept is proven in byte_claims.h.
#pragma once

#include "support/utf8.h"
#include "unicode/data/unicode_data.generated.h"

#include "support/simd/vector128.h"

namespace brenlow::unicode::line_break {

// What the paths need of a script, as a byte test and as the same test on
// 16 bytes at once: whether a code point of its runs (a letter or a mark)
// starts at a byte, and whether a word starts there (a letter of the
// state's class, never a mark: after a space a mark stands alone, LB10).
// The vector tests take the bytes from each position on: `at[0]` holds the
// bytes at positions 0..15, `at[1]` those one further, and so on.

// Devanagari: letters and signs E0 A4 80..BF and E0 A5 80..A3 (U+0900..
// U+0963, short of the dandas and digits); word starts E0 A4 84..B9
// (U+0904..U+0939, the vowels and consonants) and E0 A5 98..A1
// (U+0958..U+0961), all AL.
struct Devanagari {
  static constexpr int kLength = 3;
  static constexpr LineBreakClass kClass = LineBreakClass::AL;
  static constexpr bool is_letter(const unsigned char* p) {
    return p[0] == 0xE0 && (p[1] == 0xA4 || (p[1] == 0xA5 && p[2] <= 0xA3));
  }
  static constexpr bool is_word_start(const unsigned char* p) {
    return p[0] == 0xE0 && ((p[1] == 0xA4 && p[2] >= 0x84 && p[2] <= 0xB9) ||
                            (p[1] == 0xA5 && p[2] >= 0x98 && p[2] <= 0xA1));
  }
};

// Arabic: letters and marks D8 A0..BF, D9 80..9F and AE..BF, DA (U+0620..
// U+065F, U+066E..U+06BF, leaving out the punctuation, digits and signs of
// U+0600..U+061F and U+0660..U+066D); word starts D8 A0..BF, D9 80..8A and DA (U+0620..
// U+064A, U+0680..U+06BF), all AL.
struct Arabic {
  static constexpr int kLength = 2;
  static constexpr LineBreakClass kClass = LineBreakClass::AL;
  static constexpr bool is_letter(const unsigned char* p) {
    return (p[0] == 0xD8 && p[1] >= 0xA0) || (p[0] == 0xD9 && (p[1] <= 0x9F || p[1] >= 0xAE)) ||
           p[0] == 0xDA;
  }
  static constexpr bool is_word_start(const unsigned char* p) {
    return (p[0] == 0xD8 && p[1] >= 0xA0) || (p[0] == 0xD9 && p[1] <= 0x8A) || p[0] == 0xDA;
  }
};

// Hebrew: letters D7 90..AA (U+05D0..U+05EA), all HL, which in the plain
// state of HL neither break nor change it; each starts a word.
struct Hebrew {
  static constexpr int kLength = 2;
  static constexpr LineBreakClass kClass = LineBreakClass::HL;
  static constexpr bool is_letter(const unsigned char* p) {
    return p[0] == 0xD7 && p[1] >= 0x90 && p[1] <= 0xAA;
  }
  static constexpr bool is_word_start(const unsigned char* p) { return is_letter(p); }
};

#if defined(BRENLOW_HAS_VECTOR128)
namespace words {

using simd::vector128::all;
using simd::vector128::at_least;
using simd::vector128::at_most;
using simd::vector128::both;
using simd::vector128::Bytes;
using simd::vector128::either;
using simd::vector128::equal;
using simd::vector128::is;
using simd::vector128::within;

// The vector forms of the scripts' tests, on the bytes from a position on.
inline Bytes continuation(const Bytes* at) noexcept {
  return equal(both(at[0], all(0xC0)), all(0x80));
}

inline Bytes letters(Devanagari, const Bytes* at) noexcept {
  return both(is(at[0], 0xE0),
              either(is(at[1], 0xA4), both(is(at[1], 0xA5), at_most(at[2], 0xA3))));
}
inline Bytes word_starts(Devanagari, const Bytes* at) noexcept {
  return both(is(at[0], 0xE0), either(both(is(at[1], 0xA4), within(at[2], 0x84, 0xB9)),
                                      both(is(at[1], 0xA5), within(at[2], 0x98, 0xA1))));
}
inline Bytes letters(Arabic, const Bytes* at) noexcept {
  return either(either(both(is(at[0], 0xD8), at_least(at[1], 0xA0)),
                       both(is(at[0], 0xD9), either(at_most(at[1], 0x9F), at_least(at[1], 0xAE)))),
                is(at[0], 0xDA));
}
inline Bytes word_starts(Arabic, const Bytes* at) noexcept {
  return either(either(both(is(at[0], 0xD8), at_least(at[1], 0xA0)),
                       both(is(at[0], 0xD9), at_most(at[1], 0x8A))),
                is(at[0], 0xDA));
}
inline Bytes letters(Hebrew, const Bytes* at) noexcept {
  return both(is(at[0], 0xD7), within(at[1], 0x90, 0xAA));
}
inline Bytes word_starts(Hebrew, const Bytes* at) noexcept {
  return letters(Hebrew{}, at);
}

}  // namespace words
#endif

}  // namespace brenlow::unicode::line_break
