// A text longer than 4 GiB at the widest width: offsets, line lengths and
// limits beyond 32 bits, through the shared library. It needs about 9 GB of
// memory, so CTest runs it alone (label "huge").
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "brenlow_native_tools.h"

namespace {

constexpr std::size_t kFourGiB = std::size_t{1} << 32;

TEST(HugeText, LinesBeyondFourGiB) {
  // 2^32 - 2 letters and a space: the break after the space, at 2^32 - 1,
  // is the last that the width allows; the next, past 2^32, makes the cut.
  // Then a short remainder.
  const std::size_t letters = kFourGiB - 2;
  std::string text(letters, 'a');
  text += " bbbbbbbbbb cccccccccc";
  WrappedLines* record = wrap(text.c_str(), 4294967295u);
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->count, 2u);
  EXPECT_EQ(std::strlen(record->lines[0]), letters);
  EXPECT_EQ(std::memcmp(record->lines[0], text.data(), letters), 0);
  EXPECT_STREQ(record->lines[1], "bbbbbbbbbb cccccccccc");
  wrap_free(record);
}

TEST(HugeText, RemainderSplitBeyondFourGiB) {
  // No cut at a break: the whole text is the remainder, longer than the
  // width, and is split between grapheme clusters after 2^32 - 1 bytes.
  std::string text(kFourGiB + 10, 'a');
  text[100] = ' ';
  WrappedLines* record = wrap(text.c_str(), 4294967295u);
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->count, 2u);
  EXPECT_EQ(std::strlen(record->lines[0]), kFourGiB - 1);
  EXPECT_EQ(std::memcmp(record->lines[0], text.data(), kFourGiB - 1), 0);
  EXPECT_STREQ(record->lines[1], "aaaaaaaaaaa");
  wrap_free(record);
}

}  // namespace
