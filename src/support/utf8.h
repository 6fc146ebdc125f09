// UTF-8 validation and decoding.
#pragma once

#include <cstddef>
#include <string_view>

namespace brenlow::utf8 {

// True when `text` is well-formed UTF-8 as the Unicode Standard defines it
// (Table 3-7): no overlong forms, no surrogates, nothing above U+10FFFF, no
// truncated sequence and no stray continuation byte.
bool is_well_formed(std::string_view text) noexcept;

// Decodes the code point that starts at `p`, which must lie inside
// well-formed UTF-8, and advances `p` past it.
inline char32_t decode(const unsigned char*& p) noexcept {
  const unsigned char lead = *p;
  if (lead < 0x80) {
    ++p;
    return lead;
  }
  if (lead < 0xE0) {
    const char32_t cp = (char32_t{lead & 0x1Fu} << 6) | (p[1] & 0x3Fu);
    p += 2;
    return cp;
  }
  if (lead < 0xF0) {
    const char32_t cp =
        (char32_t{lead & 0x0Fu} << 12) | (char32_t{p[1] & 0x3Fu} << 6) | (p[2] & 0x3Fu);
    p += 3;
    return cp;
  }
  const char32_t cp = (char32_t{lead & 0x07u} << 18) | (char32_t{p[1] & 0x3Fu} << 12) |
                      (char32_t{p[2] & 0x3Fu} << 6) | (p[3] & 0x3Fu);
  p += 4;
  return cp;
}

// Decodes the code point that ends just before `end`, inside well-formed
// UTF-8 that starts no later than `begin`, and moves `end` back to its start.
inline char32_t decode_backward(const unsigned char* begin, const unsigned char*& end) noexcept {
  const unsigned char* p = end - 1;
  while (p > begin && (*p & 0xC0u) == 0x80u)
    --p;
  const unsigned char* start = p;
  const char32_t cp = decode(p);
  end = start;
  return cp;
}

}  // namespace brenlow::utf8
