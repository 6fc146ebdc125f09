// Word runs: the letters (and the digits, backwards) that the line breaker
// passes by their bytes, 16 bytes at a time with SSE2 (or SIMD128 in the
// wasm32 build), finding the byte that ends a run with a bit scan rather
// than a branch a byte. What the runs take for granted of their byte sets
// is proven in byte_claims.cpp.
#pragma once

#include "support/simd/vector128.h"
#include "support/utf8.h"
#include "unicode/line_break/byte_sets.h"

namespace brenlow::unicode::line_break {

// A word run, after a letter or a digit: ASCII letters, the two-byte
// letters under the leads that hold only AL, the three-byte letters of
// Latin Extended Additional, and the letters and marks of Arabic and
// Devanagari, begun by a letter that is no mark. None breaks, and the plain
// state of AL follows: the first letter leads there, and the others keep it.
//
// The length of the code point at `p` when a word run may start there,
// else 0.
inline int word_run_start(const unsigned char* p, const unsigned char* end) noexcept {
  const unsigned char lead = *p;
  if (kTable<kAsciiLetters>[lead]) return 1;
  // A lead from C0 has its second byte.
  if (kTable<kLetterLeads>[lead] ||
      (lead >= 0xD8 && lead <= 0xDA && contains<kArabicWordStarts>(p))) {
    return 2;
  }
  if ((lead == 0xE0 || lead == 0xE1) && end - p >= 3 &&
      (contains<kDevanagariWordStarts>(p) || contains<kExtendedLetters>(p))) {
    return 3;
  }
  return 0;
}

// The end of the run of code points of the sets `kSets` from `p`, a code
// point's start.
template <const auto&... kSets>
inline const unsigned char* skip_run(const unsigned char* p, const unsigned char* end) noexcept {
#if defined(BRENLOW_HAS_VECTOR128)
  // 16 bytes at a time, the first that ends the run found with a bit scan
  // rather than a branch a byte: a byte ends it when it is neither the
  // first byte of a code point of the sets, nor a continuation byte (which,
  // from a code point's start, belongs to one taken).
  using V = simd::vector128::Vector;
  while (end - p >= 16 + 2) {
    const V::Bytes at[3] = {V::load(p), V::load(p + 1), V::load(p + 2)};
    V::Bytes taken = V::greater(V::all(0xC0), at[0]);  // 80..BF
    ((taken = V::either(taken, starts<kSets, V>(at))), ...);
    const unsigned others = ~V::bits(taken) & 0xFFFFu;
    if (others != 0) return p + __builtin_ctz(others);
    p += 16;
    while (p < end && utf8::is_continuation(*p))
      ++p;
  }
#endif
  while (p < end && ((end - p >= kSpans<kSets>.length && contains<kSets>(p)) || ...)) {
    p += *p < 0x80 ? 1 : utf8::kLeads[*p].length;
  }
  return p;
}

// The end of the word run whose first code point starts at `p`.
inline const unsigned char* skip_word_run(const unsigned char* p,
                                          const unsigned char* end) noexcept {
  return skip_run<kAsciiLetters, kLetterLeads, kExtendedLetters, kDevanagariLetters,
                  kArabicLetters>(p, end);
}

// The same for the look-back, where a word that starts with an ASCII letter
// is most often ASCII throughout: its ASCII letters are passed first, with
// fewer operations a block, and all the sets go on from a longer letter.
inline const unsigned char* skip_word_run_ascii_first(const unsigned char* p,
                                                      const unsigned char* end) noexcept {
  if (*p < 0x80) {
    p = skip_run<kAsciiLetters>(p, end);
    if (p == end || *p < 0x80) return p;
  }
  return skip_word_run(p, end);
}

// The start of the run of quiet ASCII and two-byte letters that ends at
// `top`, no further back than `floor` (a code point boundary).
inline const unsigned char* word_letters_start(const unsigned char* top,
                                               const unsigned char* floor) noexcept {
#if defined(BRENLOW_HAS_VECTOR128)
  // 16 bytes at a time, as skip_word_run() does: a continuation byte is a
  // letter's when a letter lead comes before it.
  using V = simd::vector128::Vector;
  while (top - floor >= 16) {
    const V::Bytes v = V::load(top - 16);
    const unsigned leads = V::bits(starts<kLetterLeads, V>(&v));
    const unsigned continuations = V::bits(V::greater(V::all(0xC0), v));
    const unsigned word =
        V::bits(starts<kQuietAscii, V>(&v)) | leads | (continuations & leads << 1);
    const unsigned others = ~word & 0xFFFFu;
    // Unless the run may go on before these bytes: all are of it, or only
    // a continuation byte at the start is not.
    if (others > 1 || (others == 1 && (continuations & 1) == 0)) {
      return top - 16 + (32 - __builtin_clz(others));
    }
    top -= others == 0 ? 16 : 15;
  }
#endif
  while (top > floor) {
    const unsigned char byte = top[-1];
    if (kTable<kQuietAscii>[byte]) {
      --top;
    } else if (utf8::is_continuation(byte) && kTable<kLetterLeads>[top[-2]]) {
      top -= 2;
    } else {
      break;
    }
  }
  return top;
}

}  // namespace brenlow::unicode::line_break
