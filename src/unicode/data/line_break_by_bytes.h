// Line-break classes read straight from the bytes of well-formed UTF-8,
// without decoding the code point: two-byte sequences with one load, three-
// byte sequences with two (unicode/data/line_break_bytes.generated.h
// explains the indexes). Usable at compile time, where the fast paths' byte
// tests are proven against them (unicode/line_break/byte_claims.cpp).
#pragma once

#include "support/utf8.h"
#include "unicode/data/line_break_bytes.generated.h"
#include "unicode/data/properties.h"
#include "unicode/data/unicode_data.generated.h"

namespace brenlow::unicode {

// `p` starts a well-formed two-byte sequence (lead C2..DF).
constexpr LineBreakClass line_break_class_of_two_bytes(const unsigned char* p) noexcept {
  const unsigned index = (unsigned{p[0]} << 6) + p[1] - 0x3080u;
  return static_cast<LineBreakClass>(kLineBreakTwoBytes[index]);
}

// `p` starts a well-formed three-byte sequence (lead E0..EF).
constexpr LineBreakClass line_break_class_of_three_bytes(const unsigned char* p) noexcept {
  const unsigned block = kLineBreakThreeBytesIndex[(unsigned{p[0]} << 6) + p[1] - 0x3880u];
  return static_cast<LineBreakClass>(kLineBreakThreeBytesBlocks[(block << 6) + p[2] - 0x80u]);
}

struct ClassAt {
  LineBreakClass c;
  int length;  // of the code point's sequence
};

// The class of the code point that starts at `p`, inside well-formed UTF-8.
inline ClassAt line_break_class_at(const unsigned char* p) noexcept {
  const unsigned char lead = *p;
  if (lead < 0x80) return {kAsciiLineBreakClasses[lead], 1};
  if (lead < 0xE0) return {line_break_class_of_two_bytes(p), 2};
  if (lead < 0xF0) return {line_break_class_of_three_bytes(p), 3};
  return {line_break_class(utf8::four_byte_value(p)), 4};
}

}  // namespace brenlow::unicode
