// The tables for checking UTF-8 a vector of bytes at a time: a restatement,
// for speed only, of the rules in utf8.h (kLeads), which the tests prove
// equal to them for every pair of bytes (tests/unit/utf8_test.cpp). Plain
// C++ without vector instructions: the vector code loads these tables.
//
// Each byte of a vector is looked at with the one before it. Three table
// lookups, on the high and low nibble of the byte before and the high
// nibble of the byte itself, give the flags that the pair raises; every
// flag but kTwoContinuations means the text is malformed. On top of that, a
// byte two after a lead of three or four bytes, or three after a lead of
// four, must be a continuation that follows a continuation: kTwoContinuations
// must be raised there and nowhere else.
#pragma once

#include <cstdint>

namespace brenlow::utf8::lookup {

enum Flag : std::uint8_t {
  kTooShort = 0x01,             // a lead byte (C0..FF), then no continuation
  kTooLong = 0x02,              // ASCII, then a continuation
  kOverlong3 = 0x04,            // E0 80..9F
  kTooLarge = 0x08,             // F4 90..BF, F5..FF 90..BF
  kSurrogate = 0x10,            // ED A0..BF
  kOverlong2 = 0x20,            // C0..C1 80..BF
  kOverlong4OrTooLarge = 0x40,  // F0 80..8F, F5..FF 80..8F
  kTwoContinuations = 0x80,     // a continuation, then another
};

// The nibbles `from` to `to`, as a set of bits.
constexpr std::uint16_t nibbles(int from, int to) {
  return static_cast<std::uint16_t>(((1u << (to + 1)) - 1) & ~((1u << from) - 1));
}

// The pairs that raise a flag: the high nibbles and low nibbles of the
// first byte, and the high nibbles of the second. Because each flag is one
// such rectangle, the AND of three lookups raises exactly the flags whose
// rectangle holds the pair.
struct Rectangle {
  Flag flag;
  std::uint16_t first_high;
  std::uint16_t first_low;
  std::uint16_t second_high;
};

inline constexpr std::uint16_t kAnyNibble = nibbles(0x0, 0xF);
inline constexpr std::uint16_t kContinuationNibbles = nibbles(0x8, 0xB);

inline constexpr Rectangle kRectangles[] = {
    {kTooShort, nibbles(0xC, 0xF), kAnyNibble, nibbles(0x0, 0x7) | nibbles(0xC, 0xF)},
    {kTooLong, nibbles(0x0, 0x7), kAnyNibble, kContinuationNibbles},
    {kOverlong3, nibbles(0xE, 0xE), nibbles(0x0, 0x0), nibbles(0x8, 0x9)},
    {kTooLarge, nibbles(0xF, 0xF), nibbles(0x4, 0xF), nibbles(0x9, 0xB)},
    {kSurrogate, nibbles(0xE, 0xE), nibbles(0xD, 0xD), nibbles(0xA, 0xB)},
    {kOverlong2, nibbles(0xC, 0xC), nibbles(0x0, 0x1), kContinuationNibbles},
    {kOverlong4OrTooLarge, nibbles(0xF, 0xF), nibbles(0x0, 0x0) | nibbles(0x5, 0xF),
     nibbles(0x8, 0x8)},
    {kTwoContinuations, kContinuationNibbles, kAnyNibble, kContinuationNibbles},
};

// Plain arrays, so that the vector code loads them without calling
// anything.
struct Tables {
  std::uint8_t first_high[16]{};
  std::uint8_t first_low[16]{};
  std::uint8_t second_high[16]{};
};

inline constexpr Tables kTables = [] {
  Tables tables;
  for (const Rectangle& r : kRectangles) {
    for (int nibble = 0; nibble < 16; ++nibble) {
      if (r.first_high >> nibble & 1) tables.first_high[nibble] |= r.flag;
      if (r.first_low >> nibble & 1) tables.first_low[nibble] |= r.flag;
      if (r.second_high >> nibble & 1) tables.second_high[nibble] |= r.flag;
    }
  }
  return tables;
}();

// The flags that `second` raises after `first`, as the vector code finds
// them.
constexpr std::uint8_t pair_flags(std::uint8_t first, std::uint8_t second) {
  return kTables.first_high[first >> 4] & kTables.first_low[first & 0x0F] &
         kTables.second_high[second >> 4];
}

// Bytes from these on ask for a continuation after a continuation two
// (three) bytes later: the leads of three (four) bytes, and F5..FF, which
// raise a flag with any byte after them anyway.
inline constexpr std::uint8_t kThreeOrMoreFrom = 0xE0;
inline constexpr std::uint8_t kFourFrom = 0xF0;

// Bytes from these on, as the last (second to last, third to last) byte
// before the end of a vector, start a sequence that goes on past it.
inline constexpr std::uint8_t kGoesOnFromLast = 0xC0;
inline constexpr std::uint8_t kGoesOnFromSecondToLast = kThreeOrMoreFrom;
inline constexpr std::uint8_t kGoesOnFromThirdToLast = kFourFrom;

}  // namespace brenlow::utf8::lookup
