// The prose masks of one chunk and its breaks, written once over the vector
// operations of an instruction set: `Vector` is Sse2Vector (classify_sse2.h)
// or Avx2Vector (classify_avx2.h), and Classifier<Avx2Vector> is
// instantiated in chunks_avx2.cpp alone (the rule for AVX2 code is there).
#pragma once

#include <type_traits>

#include "unicode/line_break/byte_sets.h"
#include "unicode/line_break/fast/prose/kinds.h"
#include "unicode/line_break/fast/prose/nibbles.h"

namespace brenlow::unicode::line_break::prose {

template <class Vector>
struct Classifier {
  static constexpr int kWidth = Vector::kWidth;
  static constexpr Bits kAll = kWidth == 64 ? ~Bits{0} : (Bits{1} << kWidth) - 1;

  // What the last byte of one chunk allows after it, carried to the next.
  struct BitsCarry {
    Bits before;  // kAfter* bits
  };
  struct WantsCarry {
    typename Vector::Bytes wants;  // the chunk's; its last byte counts
    Bits line_feed;                // 1 when the last byte is a line feed
  };
  using Carry = std::conditional_t<Vector::kHasShuffle, WantsCarry, BitsCarry>;

  // The carry into a chunk after a code point that allows `before`.
  static Carry carry_in(Bits before) noexcept {
    if constexpr (Vector::kHasShuffle) {
      const int wants = ((before & kAfterSpace) != 0 ? kSpaceWants : 0) |
                        ((before & kAfterHyphen) != 0 ? kHyphenWants : 0) |
                        ((before & kAfterClose) != 0 ? kCloseWants : 0);
      return {Vector::all(wants), (before & kAfterLineFeed) != 0 ? 1u : 0u};
    } else {
      return {before};
    }
  }

  // The breaks of the kWidth bytes from `p` after the byte that `carry`
  // describes, as breaks_in() gives them from the masks; leaves in `carry`
  // what the chunk's last byte allows.
  static ChunkBreaks breaks(const unsigned char* p, Carry& carry) noexcept {
    if constexpr (Vector::kHasShuffle) {
      return breaks_by_wants(p, carry);
    } else {
      const Masks m = classify(p);
      const Bits after_line_feed =
          m.after_line_feed << 1 | ((carry.before & kAfterLineFeed) != 0 ? 1u : 0u);
      const ChunkBreaks found{m.prose, breaks_in(m, carry.before), after_line_feed};
      carry.before = after_last(m);
      return found;
    }
  }

  // The breaks before bytes 0..kWidth-1, given the masks and what the code
  // point before the chunk allows after it: what breaks() gives each pair.
  static Bits breaks_in(const Masks& m, Bits before) noexcept {
    const auto previous = [before](Bits mask, Bits bit) {
      return mask << 1 | ((before & bit) != 0 ? 1u : 0u);
    };
    const Bits letter_or_percent = m.before_letter | m.before_percent;
    return previous(m.after_line_feed, kAfterLineFeed) |
           (previous(m.after_space, kAfterSpace) & (letter_or_percent | m.before_quote)) |
           (previous(m.after_hyphen, kAfterHyphen) & letter_or_percent) |
           (previous(m.after_close, kAfterClose) & m.before_percent);
  }

  // What the last byte of a chunk allows after it.
  static Bits after_last(const Masks& m) noexcept {
    constexpr int i = kWidth - 1;
    return (m.after_space >> i & 1) | (m.after_hyphen >> i & 1) << 1 |
           (m.after_close >> i & 1) << 2 | (m.after_line_feed >> i & 1) << 3;
  }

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

  // The first and the second flags of each byte (nibbles.h), from four
  // table lookups by nibble.
  struct Flags {
    typename Vector::Bytes first;
    typename Vector::Bytes second;
  };

  static Flags flags_of(typename Vector::Bytes v) noexcept {
    using V = Vector;
    const auto low = V::both(v, V::all(0x0F));
    const auto high = V::both(V::shift_right_4(v), V::all(0x0F));
    return {V::both(V::lookup(V::table(kFirstNibbles.low), low),
                    V::lookup(V::table(kFirstNibbles.high), high)),
            V::both(V::lookup(V::table(kSecondNibbles.low), low),
                    V::lookup(V::table(kSecondNibbles.high), high))};
  }

  // The prose bytes: those with a flag.
  static Bits prose_of(const Flags& f) noexcept {
    return ~Vector::bits(Vector::equal(Vector::either(f.first, f.second), Vector::all(0))) & kAll;
  }

  // A flag moved to the top bit of its byte, as a mask.
  static Bits flag(typename Vector::Bytes flags, int n) noexcept {
    return Vector::bits(Vector::shift_left(flags, 7 - n));
  }

  // The breaks without the masks of the kinds: each byte's "wants" are the
  // first flags of the bytes it allows a break before (after a space:
  // letters, '%' and the quotes; after a hyphen: letters and '%'; after a
  // closing mark: '%'), so a break lies before byte i when the wants of
  // byte i - 1 meet the first flags of byte i. The line feed, which allows
  // a break before anything, is a mask of its own. Bit 7 of the wants is
  // set after a space alone, bit 0 after a space or a hyphen, which is what
  // the first bytes of letters and curly quotes ask.
  static constexpr int kSpaceWants = kLetterFlags | 1 << kPercentFlag | 1 << kQuoteFlag;
  static constexpr int kHyphenWants = kLetterFlags | 1 << kPercentFlag;
  static constexpr int kCloseWants = 1 << kPercentFlag;
  static_assert((kSpaceWants & 0x81) == 0x81 && (kHyphenWants & 0x81) == 0x01 &&
                (kCloseWants & 0x81) == 0);

  // The wants of the hyphens and closing marks by their second flags,
  // which use the low four bits alone, so they index a lookup.
  struct WantsTable {
    unsigned char by_second[16]{};
  };
  static constexpr WantsTable kWants = [] {
    WantsTable t;
    for (int second = 0; second < 16; ++second) {
      if ((second & kHyphenFlags) != 0) {
        t.by_second[second] = kHyphenWants;
      } else if ((second & kCloseFlags) != 0) {
        t.by_second[second] = kCloseWants;
      }
    }
    return t;
  }();
  static_assert(((kHyphenFlags | kCloseFlags) & ~0x0F) == 0);

  static ChunkBreaks breaks_by_wants(const unsigned char* p, WantsCarry& carry) noexcept {
    using V = Vector;
    const typename V::Bytes v = V::load(p);
    const Flags f = flags_of(v);
    const auto space = V::both(f.first, V::all(1 << kSpaceFlag));
    const auto wants =
        V::either(V::lookup(V::table(kWants.by_second), f.second),
                  V::both(V::equal(space, V::all(1 << kSpaceFlag)), V::all(kSpaceWants)));
    const auto wants_before = V::shift_in(wants, carry.wants);  // byte i: byte i - 1's
    carry.wants = wants;
    Bits breaks = ~V::bits(V::equal(V::both(wants_before, f.first), V::all(0))) & kAll;
    Bits prose = prose_of(f);
    const Bits line_feeds = flag(f.first, kLineFeedFlag);
    const Bits after_line_feed = line_feeds << 1 | carry.line_feed;
    carry.line_feed = line_feeds >> (kWidth - 1);
    if (V::bits(v) != 0) {
      const Sequences sequences = sequences_in(v);
      prose |= sequences.inside | sequences.quotes | sequences.letters;
      const Bits after_space = V::bits(wants_before);
      const Bits after_space_or_hyphen = V::bits(V::shift_left(wants_before, 7));
      breaks |= (sequences.letters & after_space_or_hyphen) | (sequences.quotes & after_space);
    }
    return {prose, breaks | after_line_feed, after_line_feed};
  }

  // The same masks from the flags of nibbles.h: four table lookups by
  // nibble, then a shift or a test for each kind.
  // (The chunks take their breaks from breaks_by_wants(); these masks are
  // what the tests hold it to.)
  static Masks ascii_by_nibbles(typename Vector::Bytes v) noexcept {
    using V = Vector;
    const Flags f = flags_of(v);
    // Flags tested for any.
    const auto any = [](typename V::Bytes flags, int mask) {
      return ~V::bits(V::equal(V::both(flags, V::all(mask)), V::all(0)));
    };
    return {prose_of(f),
            flag(f.first, kSpaceFlag),
            any(f.second, kHyphenFlags) & kAll,
            any(f.second, kCloseFlags) & kAll,
            flag(f.first, kLineFeedFlag),
            any(f.first, kLetterFlags) & kAll,
            V::bits(f.first),
            flag(f.first, kPercentFlag)};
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
    // 80..BF are the signed bytes below C0.
    const Bits continuation = V::bits(V::greater(V::all(0xC0), v));
    const Bits quotes = start_bits<kCurlyQuotes, V>(v);
    // A two-byte letter needs its second byte in the chunk.
    const Bits two_bytes = start_bits<kLetterLeads, V>(v) & kAll >> 1;
    const Bits extended = start_bits<kExtendedLetters, V>(v) & kAll >> 2;
    return {quotes, two_bytes | extended, continuation};
  }
};

}  // namespace brenlow::unicode::line_break::prose
