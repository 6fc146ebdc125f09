// The prose masks of sixteen bytes with SSE2, which every x86-64 processor
// has.
#pragma once

#if defined(__SSE2__)

#include <emmintrin.h>

#include "unicode/ascii_prose.h"

namespace brenlow::unicode::prose {

struct Sse2Classifier {
  static constexpr int kWidth = 16;

  // The masks of the sixteen bytes from `p`, as kind() gives them.
  static Masks classify(const unsigned char* p) noexcept {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto set = [](int c) { return _mm_set1_epi8(static_cast<char>(c)); };
    const auto is = [v, set](int c) { return _mm_cmpeq_epi8(v, set(c)); };
    const auto either = [](__m128i a, __m128i b) { return _mm_or_si128(a, b); };
    const auto bits = [](__m128i a) { return static_cast<Bits>(_mm_movemask_epi8(a)); };
    // Letters: fold case and move 'a'..'z' to the bottom of the signed
    // range, where no other byte lands; '<' '=' '>' the same way.
    const __m128i letter =
        _mm_cmpgt_epi8(set(0x80 + 26), _mm_add_epi8(_mm_or_si128(v, set(0x20)), set(0x80 - 'a')));
    const __m128i symbol =
        either(_mm_cmpgt_epi8(set(0x80 + 3), _mm_add_epi8(v, set(0x80 - '<'))), is('_'));
    // ',' '.' differ from each other in bit 1 only, ':' ';' in bit 0.
    const __m128i infix = either(_mm_cmpeq_epi8(_mm_or_si128(v, set(2)), set('.')),
                                 _mm_cmpeq_epi8(_mm_or_si128(v, set(1)), set(';')));
    const __m128i space = is(' ');
    const __m128i line_feed = is('\n');
    const __m128i percent = is('%');
    const __m128i hyphen = is('-');
    const __m128i after_hyphen = either(either(hyphen, is('/')), either(is('!'), is('?')));
    const __m128i after_close = either(either(infix, is(')')), percent);
    const __m128i before_letter = either(letter, symbol);
    const __m128i before_quote = either(either(is('"'), is('\'')), hyphen);
    const __m128i prose =
        either(either(either(before_letter, before_quote), either(space, line_feed)),
               either(after_hyphen, after_close));
    // A curly quote's last byte is one of 98 99 9C 9D, which alone give 9D
    // with bits 0 and 2 set.
    const Bits curly = bits(is(0xE2)) & bits(is(0x80)) >> 1 &
                       bits(_mm_cmpeq_epi8(_mm_or_si128(v, set(5)), set(0x9D))) >> 2;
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
