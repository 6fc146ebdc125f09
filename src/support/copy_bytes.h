// Copying the bytes of one line into its block.
//
// A call copies every line on its own, and most lines are a few dozen bytes,
// where a call to memcpy costs as much as the copy. Up to 128 bytes the copy
// is a few fixed-size moves, which may overlap and never reach outside the
// `n` bytes; the compiler makes each move a register or vector load and
// store. Longer lines go to memcpy.
#pragma once

#include <cstddef>
#include <cstring>

namespace brenlow {

namespace copy_moves {

template <std::size_t kBytes>
inline void move(char* to, const char* from) noexcept {
  std::memcpy(to, from, kBytes);
}

// `n` bytes, kBytes <= n <= 4 * kBytes, as four moves whatever the length:
// the second and third cover the middle of a piece longer than 2 * kBytes,
// and repeat the ends of a shorter one. The offsets are chosen without a
// branch, so lines of lengths either side of 2 * kBytes, all common, do not
// mispredict a test of the length.
template <std::size_t kBytes>
inline void move_four(char* to, const char* from, std::size_t n) noexcept {
  const std::size_t second = n < 2 * kBytes ? n - kBytes : kBytes;
  const std::size_t third = n > 2 * kBytes ? n - 2 * kBytes : 0;
  move<kBytes>(to, from);
  move<kBytes>(to + second, from + second);
  move<kBytes>(to + third, from + third);
  move<kBytes>(to + n - kBytes, from + n - kBytes);
}

}  // namespace copy_moves

// memcpy(to, from, n): the two ranges do not overlap.
inline void copy_bytes(char* to, const char* from, std::size_t n) noexcept {
  using namespace copy_moves;
  if (n <= 32) {
    if (n >= 8) {
      move_four<8>(to, from, n);
    } else if (n >= 4) {
      move<4>(to, from);
      move<4>(to + n - 4, from + n - 4);
    } else if (n != 0) {
      to[0] = from[0];
      to[n / 2] = from[n / 2];
      to[n - 1] = from[n - 1];
    }
  } else if (n <= 128) {
    move_four<32>(to, from, n);
  } else {
    std::memcpy(to, from, n);
  }
}

}  // namespace brenlow
