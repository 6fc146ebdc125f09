// Per-code-point Unicode properties, looked up in the generated tables.
#pragma once

#include "unicode/data/unicode_data.generated.h"

namespace brenlow::unicode {

inline constexpr char32_t kBlockMask = (char32_t{1} << kBlockBits) - 1;

// `cp` must be a Unicode scalar value (below 0x110000).
inline LineBreakClass line_break_class(char32_t cp) noexcept {
  const unsigned block = kLineBreakIndex[cp >> kBlockBits];
  return static_cast<LineBreakClass>(kLineBreakBlocks[(block << kBlockBits) | (cp & kBlockMask)]);
}

inline GraphemeClass grapheme_class(char32_t cp) noexcept {
  const unsigned block = kGraphemeIndex[cp >> kBlockBits];
  return static_cast<GraphemeClass>(kGraphemeBlocks[(block << kBlockBits) | (cp & kBlockMask)]);
}

inline bool is_white_space(char32_t cp) noexcept {
  if (cp <= U' ') return cp == U' ' || (cp >= U'\t' && cp <= U'\r');
  // Nothing above U+3000 is white space: ideographs and kana leave at once.
  if (cp > kWhiteSpaceRanges[kWhiteSpaceRangeCount - 1].last) return false;
  for (const CodePointRange& range : kWhiteSpaceRanges) {
    if (cp < range.first) return false;
    if (cp <= range.last) return true;
  }
  return false;
}

}  // namespace brenlow::unicode
