#include "support/copy_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace {

// Every length up to well past the moves' range: the bytes arrive, in
// order, and nothing around the destination is touched. Source and
// destination are blocks of exactly `n` bytes, so a sanitizer build also
// catches a read or write outside them.
TEST(CopyBytes, CopiesEveryLengthExactlyWithinItsBytes) {
  for (std::size_t n = 0; n <= 300; ++n) {
    std::vector<char> from(n);
    for (std::size_t i = 0; i < n; ++i)
      from[i] = static_cast<char>(i * 37 + n);
    std::vector<char> around(n + 2, '\x5A');
    brenlow::copy_bytes(around.data() + 1, from.data(), n);
    EXPECT_EQ(around.front(), '\x5A') << n;
    EXPECT_EQ(around.back(), '\x5A') << n;
    EXPECT_EQ(std::vector<char>(around.begin() + 1, around.end() - 1), from) << n;

    const auto exact = std::make_unique<char[]>(n);
    brenlow::copy_bytes(exact.get(), from.data(), n);
    EXPECT_TRUE(std::equal(from.begin(), from.end(), exact.get())) << n;
  }
}

}  // namespace
