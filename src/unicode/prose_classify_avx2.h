// The prose masks of thirty-two bytes with AVX2, for the processors that
// have it; only code compiled for AVX2 may include it.
#pragma once

#if defined(__AVX2__)

#include <immintrin.h>

#include "unicode/ascii_prose.h"

namespace brenlow::unicode::prose {

struct Avx2Classifier {
  static constexpr int kWidth = 32;

  // The masks of the thirty-two bytes from `p`, as kind() gives them.
  static Masks classify(const unsigned char* p) noexcept {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const auto set = [](int c) { return _mm256_set1_epi8(static_cast<char>(c)); };
    const auto is = [v, set](int c) { return _mm256_cmpeq_epi8(v, set(c)); };
    const auto either = [](__m256i a, __m256i b) { return _mm256_or_si256(a, b); };
    const auto bits = [](__m256i a) {
      return static_cast<Bits>(static_cast<unsigned>(_mm256_movemask_epi8(a)));
    };
    // Letters: fold case and move 'a'..'z' to the bottom of the signed
    // range, where no other byte lands; '<' '=' '>' the same way.
    const __m256i letter = _mm256_cmpgt_epi8(
        set(0x80 + 26), _mm256_add_epi8(_mm256_or_si256(v, set(0x20)), set(0x80 - 'a')));
    const __m256i symbol =
        either(_mm256_cmpgt_epi8(set(0x80 + 3), _mm256_add_epi8(v, set(0x80 - '<'))), is('_'));
    // ',' '.' differ from each other in bit 1 only, ':' ';' in bit 0.
    const __m256i infix = either(_mm256_cmpeq_epi8(_mm256_or_si256(v, set(2)), set('.')),
                                 _mm256_cmpeq_epi8(_mm256_or_si256(v, set(1)), set(';')));
    const __m256i space = is(' ');
    const __m256i line_feed = is('\n');
    const __m256i percent = is('%');
    const __m256i hyphen = is('-');
    const __m256i after_hyphen = either(either(hyphen, is('/')), either(is('!'), is('?')));
    const __m256i after_close = either(either(infix, is(')')), percent);
    const __m256i before_letter = either(letter, symbol);
    const __m256i before_quote = either(either(is('"'), is('\'')), hyphen);
    const __m256i prose =
        either(either(either(before_letter, before_quote), either(space, line_feed)),
               either(after_hyphen, after_close));
    // A curly quote's last byte is one of 98 99 9C 9D, which alone give 9D
    // with bits 0 and 2 set.
    const Bits curly = bits(is(0xE2)) & bits(is(0x80)) >> 1 &
                       bits(_mm256_cmpeq_epi8(_mm256_or_si256(v, set(5)), set(0x9D))) >> 2;
    return {bits(prose) | curly | curly << 1 | curly << 2,
            bits(space),
            bits(after_hyphen),
            bits(after_close),
            bits(line_feed),
            bits(before_letter),
            bits(before_quote) | curly,
            bits(percent)};
  }
};

}  // namespace brenlow::unicode::prose

#endif
