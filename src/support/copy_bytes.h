// Copying the bytes of one line into its block.
//
// A call copies every line on its own, and most lines are a few dozen bytes,
// where a call to memcpy costs as much as the copy. Up to 128 bytes the copy
// is a few fixed-size moves from both ends, which may overlap and never
// reach outside the `n` bytes; the compiler makes each move a register or
// vector load and store. Longer lines go to memcpy.
#pragma once

#include <cstddef>
#include <cstring>

namespace brenlow {

namespace copy_moves {

template <std::size_t kBytes>
inline void move(char* to, const char* from) noexcept {
  std::memcpy(to, from, kBytes);
}

// `n` bytes, kBytes <= n <= 2 * kBytes, as one move from each end.
template <std::size_t kBytes>
inline void move_ends(char* to, const char* from, std::size_t n) noexcept {
  move<kBytes>(to, from);
  move<kBytes>(to + n - kBytes, from + n - kBytes);
}

}  // namespace copy_moves

// memcpy(to, from, n): the two ranges do not overlap.
inline void copy_bytes(char* to, const char* from, std::size_t n) noexcept {
  using namespace copy_moves;
  if (n <= 16) {
    if (n >= 8) {
      move_ends<8>(to, from, n);
    } else if (n >= 4) {
      move_ends<4>(to, from, n);
    } else if (n != 0) {
      to[0] = from[0];
      to[n / 2] = from[n / 2];
      to[n - 1] = from[n - 1];
    }
  } else if (n <= 32) {
    move_ends<16>(to, from, n);
  } else if (n <= 128) {
    // Four moves of 32 bytes, whatever the length: the second and third
    // cover the middle of a line longer than 64 bytes, and repeat the ends
    // of a shorter one. The offsets are chosen without a branch, as lines
    // of about 64 bytes, either side, are common.
    const std::size_t second = n < 64 ? n - 32 : 32;
    const std::size_t third = n > 64 ? n - 64 : 0;
    move<32>(to, from);
    move<32>(to + second, from + second);
    move<32>(to + third, from + third);
    move<32>(to + n - 32, from + n - 32);
  } else {
    std::memcpy(to, from, n);
  }
}

}  // namespace brenlow
