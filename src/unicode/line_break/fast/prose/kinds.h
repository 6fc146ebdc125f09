// Prose: letters, spaces, the common ASCII punctuation and the curly quotes,
// the bytes that make up most of English text, and the letters of two or
// three bytes of Latin with diacritics, Greek, Cyrillic and Armenian (their
// sets in byte_sets.h). Among them the line-break rules reduce to what the
// byte before a position allows after it and what the byte after it allows
// before it, so the breaks in a chunk of 16 or 32 bytes come out of a few bit
// masks instead of a walk byte by byte (chunks.h).
#pragma once

#include <cstdint>

namespace brenlow::unicode::line_break::prose {

// What a prose byte allows after it.
enum class After : std::uint8_t {
  kNothing,   // AL, QU: no break after it among prose
  kSpace,     // SP: a break before letters, quotes, hyphens and '%' (LB18)
  kHyphen,    // HY, EX, SY: a break before letters and '%'
  kClose,     // IS, CP, PO: a break before '%' only
  kLineFeed,  // LF: a mandatory break before anything (LB5)
};

// What a prose byte allows before it.
enum class Before : std::uint8_t {
  kNever,    // SP, IS, EX, CP, SY, LF (LB6, LB7, LB13)
  kLetter,   // AL
  kQuote,    // QU, HY: only after a space
  kPercent,  // PO: after anything but AL and QU
};

struct Kind {
  bool prose = false;
  After after = After::kNothing;
  Before before = Before::kNever;
};

// The ASCII prose bytes; every other byte is left to the automaton but the
// sequences below.
constexpr Kind kind(unsigned char byte) {
  if (static_cast<unsigned char>((byte | 0x20) - 'a') < 26 || byte == '_' ||
      (byte >= '<' && byte <= '>')) {
    return {true, After::kNothing, Before::kLetter};
  }
  switch (byte) {
    case ' ':
      return {true, After::kSpace, Before::kNever};
    case '\n':
      return {true, After::kLineFeed, Before::kNever};
    case ',':
    case '.':
    case ':':
    case ';':
    case ')':
      return {true, After::kClose, Before::kNever};
    case '%':
      return {true, After::kClose, Before::kPercent};
    case '"':
    case '\'':
      return {true, After::kNothing, Before::kQuote};
    case '-':
      return {true, After::kHyphen, Before::kQuote};
    case '!':
    case '?':
    case '/':
      return {true, After::kHyphen, Before::kNever};
    default:
      return {};
  }
}

// Within a chunk the first byte of a letter of more bytes (kLetterLeads,
// kExtendedLetters: AL) is taken as 'a', of a curly quote (kCurlyQuotes: QU)
// as '"', and a sequence is prose only when all its bytes are in the chunk.
// Its other bytes are of this kind: no break before or after them.
inline constexpr Kind kInsideSequence{true, After::kNothing, Before::kNever};

// Whether the rules allow a break between a byte that allows `after` after
// it and a prose byte that allows `before` before it.
constexpr bool breaks(After after, Before before) {
  switch (after) {
    case After::kNothing:
      return false;
    case After::kSpace:
      return before != Before::kNever;
    case After::kHyphen:
      return before == Before::kLetter || before == Before::kPercent;
    case After::kClose:
      return before == Before::kPercent;
    case After::kLineFeed:
      return true;
  }
  return false;
}

// One bit per byte of a chunk, bit i for byte i, as kind() gives them; the
// classifiers for each instruction set fill them in.
using Bits = std::uint64_t;

struct Masks {
  Bits prose;
  Bits after_space;
  Bits after_hyphen;
  Bits after_close;
  Bits after_line_feed;
  Bits before_letter;
  Bits before_quote;
  Bits before_percent;
};

// What the code point before a chunk allows after it, one bit per kind of
// After but kNothing, in their order.
constexpr Bits after_bit(After after) {
  return after == After::kNothing ? 0 : Bits{1} << (static_cast<int>(after) - 1);
}
inline constexpr Bits kAfterSpace = after_bit(After::kSpace);
inline constexpr Bits kAfterHyphen = after_bit(After::kHyphen);
inline constexpr Bits kAfterClose = after_bit(After::kClose);
inline constexpr Bits kAfterLineFeed = after_bit(After::kLineFeed);

// The breaks of one chunk, bit i for a break before byte i, before the
// chunk's prose length is applied.
struct ChunkBreaks {
  Bits prose;
  Bits breaks;
  Bits after_line_feed;  // the positions after a line feed
};

}  // namespace brenlow::unicode::line_break::prose
