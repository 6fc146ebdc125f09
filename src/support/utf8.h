// UTF-8 validation and decoding.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace brenlow::utf8 {

// What measure() gives for a text that is not well-formed.
inline constexpr std::size_t kMalformed = SIZE_MAX;

// The length of the NUL-terminated `text` when the bytes before its NUL are
// well-formed UTF-8 as the Unicode Standard defines it (Table 3-7): no
// overlong forms, no surrogates, nothing above U+10FFFF, no truncated
// sequence and no stray continuation byte. kMalformed otherwise. One pass,
// which stops at the first byte that is not well-formed (or the block of 32
// that holds it): with AVX2 when the processor has it (utf8_avx2.h), else a
// sequence at a time (utf8_scalar.h).
std::size_t measure(const char* text) noexcept;

// A byte that goes on a sequence begun before it (10xxxxxx).
constexpr bool is_continuation(unsigned char byte) noexcept {
  return (byte & 0xC0u) == 0x80u;
}

// The start of the code point that ends just before `p`, inside well-formed
// UTF-8: a lead byte is one to four bytes back, and every byte between is a
// continuation byte, so nothing before that code point is read.
inline const unsigned char* previous_code_point(const unsigned char* p) noexcept {
  if (p[-1] < 0x80) return p - 1;
  if (p[-2] >= 0xC0) return p - 2;
  if (p[-3] >= 0xC0) return p - 3;
  return p - 4;
}

// The start of the code point that holds the byte at `p`, inside well-formed
// UTF-8 that starts at `begin`. Beyond ASCII, the continuation bytes that end
// at `p` are counted with a bit scan: at a line's limit in text of two- and
// three-byte letters their number is as good as random, and a branch a byte
// would mispredict it.
inline const unsigned char* code_point_start(const unsigned char* p,
                                             const unsigned char* begin) noexcept {
  if (*p < 0x80) return p;
  if (p - begin < 3) {
    while (is_continuation(*p))
      --p;
    return p;
  }
  // The four bytes up to `p`, the byte at `p` highest; a byte of `lead` is 0
  // where the byte is a continuation byte, and the top bit of a byte of
  // `leads` is set where it is not (at least one of the four is not).
  const std::uint32_t word = std::uint32_t{p[-3]} | std::uint32_t{p[-2]} << 8 |
                             std::uint32_t{p[-1]} << 16 | std::uint32_t{p[0]} << 24;
  const std::uint32_t lead = (word & 0xC0C0C0C0u) ^ 0x80808080u;
  const std::uint32_t leads = (((lead & 0x7F7F7F7Fu) + 0x7F7F7F7Fu) | lead) & 0x80808080u;
  return p - (__builtin_clz(leads) >> 3);
}

// For each lead byte: the length of its sequence (0: not a lead byte) and
// the range its second byte must fall in, which rules out overlong forms
// (E0, F0), surrogates (ED) and code points above U+10FFFF (F4).
struct Lead {
  std::uint8_t length;
  std::uint8_t low;
  std::uint8_t high;
};

inline constexpr std::array<Lead, 256> kLeads = [] {
  std::array<Lead, 256> leads{};
  for (int byte = 0xC2; byte <= 0xDF; ++byte)
    leads[byte] = {2, 0x80, 0xBF};
  for (int byte = 0xE0; byte <= 0xEF; ++byte)
    leads[byte] = {3, 0x80, 0xBF};
  for (int byte = 0xF0; byte <= 0xF4; ++byte)
    leads[byte] = {4, 0x80, 0xBF};
  leads[0xE0].low = 0xA0;
  leads[0xED].high = 0x9F;
  leads[0xF0].low = 0x90;
  leads[0xF4].high = 0x8F;
  return leads;
}();

// The length of the well-formed sequence of two to four bytes at `p`, or 0
// when none starts there. Inside NUL-terminated text it reads nothing past
// the NUL, which ends the sequence as malformed.
inline std::size_t sequence_length(const unsigned char* p) noexcept {
  const Lead lead = kLeads[p[0]];
  if (lead.length == 0 || p[1] < lead.low || p[1] > lead.high) return 0;
  if (lead.length >= 3 && !is_continuation(p[2])) return 0;
  if (lead.length == 4 && !is_continuation(p[3])) return 0;
  return lead.length;
}

// The code point of the well-formed sequence of two, three or four bytes at
// `p`.
inline char32_t two_byte_value(const unsigned char* p) noexcept {
  return (char32_t{p[0] & 0x1Fu} << 6) | (p[1] & 0x3Fu);
}
inline char32_t three_byte_value(const unsigned char* p) noexcept {
  return (char32_t{p[0] & 0x0Fu} << 12) | (char32_t{p[1] & 0x3Fu} << 6) | (p[2] & 0x3Fu);
}
inline char32_t four_byte_value(const unsigned char* p) noexcept {
  return (char32_t{p[0] & 0x07u} << 18) | (char32_t{p[1] & 0x3Fu} << 12) |
         (char32_t{p[2] & 0x3Fu} << 6) | (p[3] & 0x3Fu);
}

// Decodes the code point that starts at `p`, which must lie inside
// well-formed UTF-8, and advances `p` past it.
inline char32_t decode(const unsigned char*& p) noexcept {
  const unsigned char lead = *p;
  if (lead < 0x80) {
    ++p;
    return lead;
  }
  if (lead < 0xE0) {
    const char32_t cp = two_byte_value(p);
    p += 2;
    return cp;
  }
  if (lead < 0xF0) {
    const char32_t cp = three_byte_value(p);
    p += 3;
    return cp;
  }
  const char32_t cp = four_byte_value(p);
  p += 4;
  return cp;
}

}  // namespace brenlow::utf8
