// The prose masks of one chunk, written once over the vector operations of
// an instruction set: `Vector` is Sse2Vector (unicode/line_break/fast/prose_classify_sse2.h)
// or Avx2Vector (unicode/line_break/fast/prose_classify_avx2.h), and each is instantiated
// only where its instructions may run: Classifier<Avx2Vector> in
// prose_chunks_avx2.cpp alone (the rule for AVX2 code is written there).
#pragma once

#include "unicode/line_break/fast/ascii_prose.h"
#include "unicode/line_break/fast/prose_nibbles.h"

namespace brenlow::unicode::prose {

template <class Vector>
struct Classifier {
  static constexpr int kWidth = Vector::kWidth;

  // The masks of the kWidth bytes from `p`, as kind() gives them.
  static Masks classify(const unsigned char* p) noexcept {
    using V = Vector;
    const typename V::Bytes v = V::load(p);
    Masks m;
    if constexpr (V::kHasShuffle) {
      m = ascii_by_nibbles(v);
    } else {
      m = ascii_by_compares(v);
    }
    if (V::bits(v) == 0) return m;
    const Sequences sequences = sequences_in(v);
    m.prose |= sequences.inside | sequences.quotes | sequences.letters;
    m.before_letter |= sequences.letters;
    m.before_quote |= sequences.quotes;
    return m;
  }

 private:
  // The masks of the ASCII bytes, a compare or two for each kind.
  static Masks ascii_by_compares(typename Vector::Bytes v) noexcept {
    using V = Vector;
    const auto is = [v](int c) { return V::equal(v, V::all(c)); };
    // Letters: fold case and move 'a'..'z' to the bottom of the signed
    // range, where no other byte lands; '<' '=' '>' the same way.
    const auto letter =
        V::greater(V::all(0x80 + 26), V::add(V::either(v, V::all(0x20)), V::all(0x80 - 'a')));
    const auto symbol =
        V::either(V::greater(V::all(0x80 + 3), V::add(v, V::all(0x80 - '<'))), is('_'));
    // ',' '.' differ from each other in bit 1 only, ':' ';' in bit 0.
    const auto infix = V::either(V::equal(V::either(v, V::all(2)), V::all('.')),
                                 V::equal(V::either(v, V::all(1)), V::all(';')));
    const auto space = is(' ');
    const auto line_feed = is('\n');
    const auto percent = is('%');
    const auto hyphen = is('-');
    const auto after_hyphen = V::either(V::either(hyphen, is('/')), V::either(is('!'), is('?')));
    const auto after_close = V::either(V::either(infix, is(')')), percent);
    const auto before_letter = V::either(letter, symbol);
    const auto before_quote = V::either(V::either(is('"'), is('\'')), hyphen);
    const auto prose =
        V::either(V::either(V::either(before_letter, before_quote), V::either(space, line_feed)),
                  V::either(after_hyphen, after_close));
    return {V::bits(prose),     V::bits(space),         V::bits(after_hyphen), V::bits(after_close),
            V::bits(line_feed), V::bits(before_letter), V::bits(before_quote), V::bits(percent)};
  }

  // The same masks from the flags of unicode/line_break/fast/prose_nibbles.h:
  // four table lookups by nibble, then a shift or a test for each kind.
  static Masks ascii_by_nibbles(typename Vector::Bytes v) noexcept {
    using V = Vector;
    const auto low = V::both(v, V::all(0x0F));
    const auto high = V::both(V::shift_right_4(v), V::all(0x0F));
    const auto first = V::both(V::lookup(V::table(kFirstNibbles.low), low),
                               V::lookup(V::table(kFirstNibbles.high), high));
    const auto second = V::both(V::lookup(V::table(kSecondNibbles.low), low),
                                V::lookup(V::table(kSecondNibbles.high), high));
    // A flag moved to the top bit of its byte, and flags tested for any.
    const auto flag = [](typename V::Bytes flags, int n) {
      return V::bits(V::shift_left(flags, 7 - n));
    };
    const auto any = [](typename V::Bytes flags, int mask) {
      return ~V::bits(V::equal(V::both(flags, V::all(mask)), V::all(0)));
    };
    constexpr Bits kAll = kWidth == 64 ? ~Bits{0} : (Bits{1} << kWidth) - 1;
    return {~V::bits(V::equal(V::either(first, second), V::all(0))) & kAll,
            flag(first, kSpaceFlag),
            any(second, kHyphenFlags) & kAll,
            any(second, kCloseFlags) & kAll,
            flag(first, kLineFeedFlag),
            any(first, kLetterFlags) & kAll,
            V::bits(first),
            flag(first, kPercentFlag)};
  }

  // The prose sequences of more than one byte: the first bytes of curly
  // quotes and of letters that lie wholly in the chunk, and every
  // continuation byte (prose only after such a first byte, as the chunks
  // end at the first byte that is not prose).
  struct Sequences {
    Bits quotes = 0;
    Bits letters = 0;
    Bits inside = 0;
  };

  static Sequences sequences_in(typename Vector::Bytes v) noexcept {
    using V = Vector;
    const auto is = [v](int c) { return V::equal(v, V::all(c)); };
    // Bytes first..first+count-1, moved to the bottom of the signed range.
    const auto in = [v](int first, int count) {
      return V::greater(V::all(0x80 + count), V::add(v, V::all(0x80 - first)));
    };
    constexpr Bits kFirstBytes = (Bits{1} << kWidth) - 1;
    // 80..BF are the signed bytes below C0.
    const Bits continuation = V::bits(V::greater(V::all(0xC0), v));
    // A curly quote's last byte is one of 98 99 9C 9D, which alone give 9D
    // with bits 0 and 2 set.
    const Bits quotes = V::bits(is(0xE2)) & V::bits(is(0x80)) >> 1 &
                        V::bits(V::equal(V::either(v, V::all(5)), V::all(0x9D))) >> 2;
    const Bits two_bytes = V::bits(V::either(V::either(in(0xC3, 8), in(0xCE, 4)), in(0xD3, 3)));
    const Bits extended = V::bits(is(0xE1)) & V::bits(in(0xB8, 4)) >> 1;
    return {quotes, (two_bytes & kFirstBytes >> 1) | (extended & kFirstBytes >> 2), continuation};
  }
};

}  // namespace brenlow::unicode::prose
