// The bit scans that hand out a prose window's breaks: the highest and the
// lowest bit set in a range that may start and end inside a word or span
// several, with bits set just outside it.
#include "unicode/line_break/fast/prose/chunks.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

using brenlow::unicode::line_break::prose::Bits;
using brenlow::unicode::line_break::prose::first_bit;
using brenlow::unicode::line_break::prose::last_bit;

struct Case {
  std::vector<std::size_t> set;  // the bits set, in three words
  std::size_t lo, hi;
  std::ptrdiff_t first, last;
};

TEST(ProseWindow, BitScansFindTheEndsOfARange) {
  const Case cases[] = {
      {{}, 0, 192, -1, -1},
      {{5}, 5, 6, 5, 5},
      {{5}, 6, 64, -1, -1},
      {{5}, 0, 5, -1, -1},
      {{4, 6}, 5, 6, -1, -1},
      {{0, 63, 64, 127}, 1, 127, 63, 64},
      {{0, 191}, 1, 191, -1, -1},
      {{0, 191}, 0, 192, 0, 191},
      {{70, 130}, 0, 192, 70, 130},
      {{70, 130}, 71, 130, -1, -1},
      {{10, 150}, 64, 128, -1, -1},
      {{3, 100, 140}, 7, 7, -1, -1},
      // The highest bit in the word below the range's last, below the
      // range's start there, or further back.
      {{10}, 0, 100, 10, 10},
      {{10}, 11, 100, -1, -1},
      {{10}, 0, 191, 10, 10},
      {{70}, 65, 191, 70, 70},
      {{3}, 5, 191, -1, -1},
      {{3, 64}, 0, 64, 3, 3},
  };
  for (const Case& c : cases) {
    Bits bits[3] = {};
    for (const std::size_t i : c.set)
      bits[i / 64] |= Bits{1} << i % 64;
    EXPECT_EQ(first_bit(bits, c.lo, c.hi), c.first) << c.lo << ".." << c.hi;
    EXPECT_EQ(last_bit(bits, c.lo, c.hi), c.last) << c.lo << ".." << c.hi;
  }
}

}  // namespace
