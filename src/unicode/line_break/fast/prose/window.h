// The breaks of a prose window (chunks.h) handed out against a caller's
// limit: the chunks take a run of prose once, and the calls that each want
// the next line's breaks read them from its bits.
#pragma once

#include <cstddef>

#include "unicode/line_break/fast/prose/chunks.h"

namespace brenlow::unicode::line_break::prose {

// The index of the highest bit set in `bits` (bit i of word i / 64) in
// [lo, hi), or -1.
inline std::ptrdiff_t last_bit(const Bits* bits, std::size_t lo, std::size_t hi) noexcept {
  if (lo >= hi) return -1;
  std::size_t w = (hi - 1) / 64;
  Bits word = bits[w] & (~Bits{0} >> (63 - (hi - 1) % 64));
  while (word == 0) {
    if (w == lo / 64) return -1;
    word = bits[--w];
  }
  const std::size_t i = 64 * w + static_cast<std::size_t>(63 - __builtin_clzll(word));
  return i >= lo ? static_cast<std::ptrdiff_t>(i) : -1;
}

// The index of the lowest bit set in `bits` in [lo, hi), or -1.
inline std::ptrdiff_t first_bit(const Bits* bits, std::size_t lo, std::size_t hi) noexcept {
  if (lo >= hi) return -1;
  std::size_t w = lo / 64;
  Bits word = bits[w] & (~Bits{0} << lo % 64);
  while (word == 0) {
    if (w == (hi - 1) / 64) return -1;
    word = bits[++w];
  }
  const std::size_t i = 64 * w + static_cast<std::size_t>(__builtin_ctzll(word));
  return i < hi ? static_cast<std::ptrdiff_t>(i) : -1;
}

struct WindowBreaks {
  const unsigned char* noted;   // the last break before `stop`, or null
  const unsigned char* beyond;  // the first break from `stop` on, or null
  bool mandatory;               // ... which follows a line feed
};

// The breaks of `window` before the bytes from `from` up to `next`, the end
// of its prose, split at `stop`, the first byte beyond the caller's limit.
inline WindowBreaks window_breaks(const Window& window, const unsigned char* from,
                                  const unsigned char* next, const unsigned char* stop) noexcept {
  const auto index = [&window](const unsigned char* at) {
    return static_cast<std::size_t>(at - window.begin);
  };
  const std::size_t split = stop <= from ? index(from) : stop >= next ? index(next) : index(stop);
  const std::ptrdiff_t noted = last_bit(window.breaks, index(from), split);
  const std::ptrdiff_t beyond = first_bit(window.breaks, split, index(next));
  if (beyond < 0) return {noted < 0 ? nullptr : window.begin + noted, nullptr, false};
  const bool mandatory = (window.mandatory[beyond / 64] >> (beyond % 64) & 1) != 0;
  return {noted < 0 ? nullptr : window.begin + noted, window.begin + beyond, mandatory};
}

}  // namespace brenlow::unicode::line_break::prose
