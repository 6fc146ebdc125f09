// ASCII prose sixteen bytes at a time: letters, spaces and the common
// punctuation, the bytes that make up most of English text. Among them the
// line-break rules reduce to what the byte before a position allows after it
// and what the byte after it allows before it, so the breaks in a chunk come
// out of a few bit masks instead of a walk byte by byte.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brenlow::unicode::prose {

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

// The prose bytes; every other byte is left to the automaton.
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

inline constexpr int kChunk = 16;

// One bit per byte of a chunk, bit i for byte i.
struct Masks {
  std::uint32_t prose;
  std::uint32_t after_space;
  std::uint32_t after_hyphen;
  std::uint32_t after_close;
  std::uint32_t after_line_feed;
  std::uint32_t before_letter;
  std::uint32_t before_quote;
  std::uint32_t before_percent;
};

// What the byte before a chunk allows after it, one bit per kind but
// kNothing, so that chunk_breaks() needs no branch.
using AfterBits = std::uint32_t;

constexpr AfterBits after_bits(After after) {
  return after == After::kNothing ? 0 : 1u << (static_cast<int>(after) - 1);
}

// What byte `i` of a chunk allows after it.
inline AfterBits after_bits(const Masks& m, int i) noexcept {
  return (m.after_space >> i & 1) | (m.after_hyphen >> i & 1) << 1 | (m.after_close >> i & 1) << 2 |
         (m.after_line_feed >> i & 1) << 3;
}

// The breaks before bytes 0..15, given the masks and what the code point
// before the chunk allows after it: the same answer as breaks() for each pair.
inline std::uint32_t chunk_breaks(const Masks& m, AfterBits first) noexcept {
  const auto previous = [first](std::uint32_t mask, After kind) {
    return mask << 1 | ((first & after_bits(kind)) != 0 ? 1u : 0u);
  };
  const std::uint32_t letter_or_percent = m.before_letter | m.before_percent;
  return previous(m.after_line_feed, After::kLineFeed) |
         (previous(m.after_space, After::kSpace) & (letter_or_percent | m.before_quote)) |
         (previous(m.after_hyphen, After::kHyphen) & letter_or_percent) |
         (previous(m.after_close, After::kClose) & m.before_percent);
}

#if defined(__SSE2__)
inline constexpr bool kHasChunks = true;

// The masks of the sixteen bytes from `p`, as kind() gives them.
inline Masks classify(const unsigned char* p) noexcept {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const auto is = [v](char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
  const auto either = [](__m128i a, __m128i b) { return _mm_or_si128(a, b); };
  const auto bits = [](__m128i a) { return static_cast<std::uint32_t>(_mm_movemask_epi8(a)); };
  // Letters: fold case and move 'a'..'z' to the bottom of the signed range.
  // No byte from 0x80 folds into it.
  const __m128i folded = _mm_add_epi8(_mm_or_si128(v, _mm_set1_epi8(0x20)),
                                      _mm_set1_epi8(static_cast<char>(0x80 - 'a')));
  const __m128i letter = _mm_cmplt_epi8(folded, _mm_set1_epi8(static_cast<char>(0x80 + 26)));
  // '<' '=' '>' the same way, and '_'.
  const __m128i shifted = _mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(0x80 - '<')));
  const __m128i symbol =
      either(_mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(0x80 + 3))), is('_'));
  // ',' '.' differ from each other in bit 1 only, ':' ';' in bit 0.
  const __m128i infix =
      either(_mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(2)), _mm_set1_epi8('.')),
             _mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(1)), _mm_set1_epi8(';')));
  const __m128i space = is(' ');
  const __m128i line_feed = is('\n');
  const __m128i percent = is('%');
  const __m128i hyphen = is('-');
  const __m128i quote = either(is('"'), is('\''));
  const __m128i after_hyphen = either(either(hyphen, is('/')), either(is('!'), is('?')));
  const __m128i after_close = either(either(infix, is(')')), percent);
  const __m128i before_letter = either(letter, symbol);
  const __m128i before_quote = either(quote, hyphen);
  const __m128i prose =
      either(either(either(before_letter, before_quote), either(space, line_feed)),
             either(after_hyphen, after_close));
  // The curly quotes U+2018, U+2019, U+201C, U+201D (E2 80 98/99/9C/9D),
  // class QU like '"', when all three bytes are in the chunk: the first
  // byte breaks as '"' does, the others never, and no byte of the three
  // allows a break after it.
  const std::uint32_t curly = bits(is(static_cast<char>(0xE2))) &
                              bits(is(static_cast<char>(0x80))) >> 1 &
                              bits(_mm_cmpeq_epi8(_mm_or_si128(v, _mm_set1_epi8(5)),
                                                  _mm_set1_epi8(static_cast<char>(0x9D)))) >>
                                  2;
  return {bits(prose) | curly | curly << 1 | curly << 2,
          bits(space),
          bits(after_hyphen),
          bits(after_close),
          bits(line_feed),
          bits(before_letter),
          bits(before_quote) | curly,
          bits(percent)};
}
#else
inline constexpr bool kHasChunks = false;
#endif

}  // namespace brenlow::unicode::prose
