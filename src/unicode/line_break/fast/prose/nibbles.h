// The kinds of the ASCII prose bytes (kinds.h) as flags that two table
// lookups give together, one by a byte's low nibble and one by its high
// nibble (a flag is set when both lookups set it), so that a processor with a
// byte shuffle classifies a chunk with a handful of lookups instead of a
// compare per byte value. Each flag stands for a rectangle of the byte table
// (rows by high nibble, columns by low nibble) that holds only prose bytes; a
// byte is prose when any flag is set. The compiler checks the flags against
// kind() for every byte.
#pragma once

#include <cstdint>

#include "unicode/line_break/fast/prose/kinds.h"

namespace brenlow::unicode::line_break::prose {

// The rows and columns of one flag, a bit per nibble value.
struct Rectangle {
  std::uint16_t rows;
  std::uint16_t columns;
};

constexpr std::uint16_t nibbles(int first, int last) {
  return static_cast<std::uint16_t>(((1u << (last + 1)) - 1) & ~((1u << first) - 1));
}
constexpr std::uint16_t nibble(int n) {
  return static_cast<std::uint16_t>(1u << n);
}

// Two sets of up to eight flags. The first: letters (4 rectangles), the space,
// the line feed, '%', and the quotes with '-'.
inline constexpr int kLetterFlags = 0x0F;
inline constexpr int kSpaceFlag = 4;
inline constexpr int kLineFeedFlag = 5;
inline constexpr int kPercentFlag = 6;
inline constexpr int kQuoteFlag = 7;
inline constexpr Rectangle kFirstFlags[8] = {
    {nibble(4) | nibble(6), nibbles(0x1, 0xF)},            // A-O a-o
    {nibble(5) | nibble(7), nibbles(0x0, 0xA)},            // P-Z p-z
    {nibble(3), nibbles(0xC, 0xE)},                        // < = >
    {nibble(5), nibble(0xF)},                              // _
    {nibble(2), nibble(0x0)},                              // space
    {nibble(0), nibble(0xA)},                              // line feed
    {nibble(2), nibble(0x5)},                              // %
    {nibble(2), nibble(0x2) | nibble(0x7) | nibble(0xD)},  // " ' -
};
// The second: what allows a break after it as a hyphen does, and as a
// closing mark does.
inline constexpr int kHyphenFlags = 0x03;
inline constexpr int kCloseFlags = 0x0C;
inline constexpr Rectangle kSecondFlags[] = {
    {nibble(2), nibble(0x1) | nibble(0xD) | nibble(0xF)},                // ! - /
    {nibble(3), nibble(0xF)},                                            // ?
    {nibble(2), nibble(0x5) | nibble(0x9) | nibble(0xC) | nibble(0xE)},  // % ) , .
    {nibble(3), nibble(0xA) | nibble(0xB)},                              // : ;
};

// The lookup tables of one set of flags, by low and by high nibble; the
// high rows 8..F are empty, so bytes from 0x80 have no flag.
struct NibbleTables {
  unsigned char low[16]{};
  unsigned char high[16]{};
};

template <int N>
constexpr NibbleTables make_nibble_tables(const Rectangle (&flags)[N]) {
  NibbleTables tables;
  for (int flag = 0; flag < N; ++flag) {
    for (int n = 0; n < 16; ++n) {
      if ((flags[flag].columns >> n & 1) != 0)
        tables.low[n] |= static_cast<unsigned char>(1 << flag);
      if ((flags[flag].rows >> n & 1) != 0) tables.high[n] |= static_cast<unsigned char>(1 << flag);
    }
  }
  return tables;
}

inline constexpr NibbleTables kFirstNibbles = make_nibble_tables(kFirstFlags);
inline constexpr NibbleTables kSecondNibbles = make_nibble_tables(kSecondFlags);

constexpr unsigned flags_of(const NibbleTables& tables, unsigned char byte) {
  return tables.low[byte & 0xF] & tables.high[byte >> 4];
}

// The kind the flags give a byte, read as the classifier reads them.
constexpr Kind kind_from_flags(unsigned char byte) {
  const unsigned first = flags_of(kFirstNibbles, byte);
  const unsigned second = flags_of(kSecondNibbles, byte);
  Kind k;
  k.prose = (first | second) != 0;
  if ((first >> kSpaceFlag & 1) != 0) k.after = After::kSpace;
  if ((second & kHyphenFlags) != 0) k.after = After::kHyphen;
  if ((second & kCloseFlags) != 0) k.after = After::kClose;
  if ((first >> kLineFeedFlag & 1) != 0) k.after = After::kLineFeed;
  if ((first & kLetterFlags) != 0) k.before = Before::kLetter;
  if ((first >> kQuoteFlag & 1) != 0) k.before = Before::kQuote;
  if ((first >> kPercentFlag & 1) != 0) k.before = Before::kPercent;
  return k;
}

constexpr bool flags_give_every_kind() {
  for (int byte = 0; byte < 256; ++byte) {
    const auto b = static_cast<unsigned char>(byte);
    const Kind expected = byte < 0x80 ? kind(b) : Kind{};
    const Kind found = kind_from_flags(b);
    if (found.prose != expected.prose) return false;
    if (found.prose && (found.after != expected.after || found.before != expected.before)) {
      return false;
    }
  }
  return true;
}

static_assert(flags_give_every_kind());

}  // namespace brenlow::unicode::line_break::prose
