// Words of Devanagari, Arabic and Hebrew and the single spaces between
// them, 16 bytes at a time. Their words are short, four or five code
// points, so taking one word at a time would leave most of the work to the
// space between words. Here a block takes both: in the
// plain state of its letters a script's letters and marks neither break
// nor change the state, and a space followed by a letter that may start a
// word gives a break before that letter (LB18) and the same plain state
// again; so does a line feed (one message a line is common), whose break
// is mandatory (LB5).
#pragma once

#include "support/simd/vector128.h"
#include "support/utf8.h"
#include "unicode/line_break/byte_sets.h"
#include "unicode/line_break/walk.h"

namespace brenlow::unicode::line_break::letters {

struct WordsTaken {
  const unsigned char* next;    // the first byte not taken, at a code point
  const unsigned char* noted;   // the last break within the limit, or as given
  const unsigned char* beyond;  // the first break beyond it, or null
  bool mandatory = false;       // the break at `beyond` follows a line feed
};

// Entered in the plain state of the script's letters at a code point, with
// the last break noted so far. Takes whole blocks of the script's words and
// spaces, then the bytes of the last block up to the first that is
// neither, and letters one by one where no block fits; or stops once it
// has taken the letter after the first break beyond the limit. Leaves the
// state it was entered in.
template <class Script>
inline WordsTaken script_words(const Scan& scan, const unsigned char* p,
                               const unsigned char* noted) noexcept {
#if defined(BRENLOW_HAS_VECTOR128)
  namespace vec = simd::vector128;
  using V = vec::Vector;
  constexpr int kLength = Script::kLength;
  // A block reads the bytes of a word start after a space in its last byte.
  while (scan.end - p >= 16 + kLength) {
    vec::Bytes at[kLength + 1];
    for (int i = 0; i <= kLength; ++i)
      at[i] = vec::load(p + i);
    const vec::Bytes letter = starts<Script::kLetters, V>(at);
    // The spaces and line feeds before a word start.
    const vec::Bytes line_feed = vec::is(at[0], '\n');
    const vec::Bytes space = vec::both(vec::either(vec::is(at[0], ' '), line_feed),
                                       starts<Script::kWordStarts, V>(at + 1));
    const vec::Bytes continuation = vec::equal(vec::both(at[0], vec::all(0xC0)), vec::all(0x80));
    const vec::Bytes good = vec::either(vec::either(continuation, letter), space);
    const unsigned others = ~vec::top_bits(good) & 0xFFFFu;
    const int taken = others == 0 ? 16 : __builtin_ctz(others);
    // A break before the byte after each space taken; those from the stop
    // on are beyond the limit. Worked out without a branch per break, as
    // short lines end after one or two.
    const unsigned breaks = (vec::top_bits(space) & ((1u << taken) - 1)) << 1;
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
  // Too few bytes left for a block, or no vectors: the letters and marks one
  // by one.
  while (scan.end - p >= Script::kLength && is_letter<Script>(p))
    p += Script::kLength;
  return {p, noted, nullptr};
}

}  // namespace brenlow::unicode::line_break::letters
