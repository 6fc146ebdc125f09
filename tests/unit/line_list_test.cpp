// LineList: copies of the lines in order, wherever their bytes lie, a limit
// that marks overflow, take_lines() handing over an array of exactly size()
// slots, and nothing left behind when the list is not taken
// (AddressSanitizer reports any block that is not released).
#include <gtest/gtest.h>
#include <malloc.h>

#include <string>
#include <vector>

#include "support/allocate.h"
#include "support/line_list.h"
#include "taken_lines.h"

namespace {

using brenlow::LineList;
using brenlow::release_lines;
using brenlow::test::take_strings;

TEST(LineList, KeepsLinesInOrderAndHandsOverCopies) {
  LineList list(100);
  std::string line = "first";
  list.append(line);
  list.append("");
  list.append(std::string_view("ab\0cd", 5).substr(0, 2));
  list.append({});
  ASSERT_EQ(list.size(), 4u);
  EXPECT_FALSE(list.overflowed());
  char** lines = list.take_lines();
  line = "changed";  // the lines handed over are copies of their own
  EXPECT_STREQ(lines[0], "first");
  EXPECT_STREQ(lines[1], "");
  EXPECT_STREQ(lines[2], "ab");
  EXPECT_STREQ(lines[3], "");
  release_lines(lines, 4);
}

// A line is noted by where it starts from the end of the one before: near
// or far, forwards or backwards, in one text or in strings of their own.
TEST(LineList, LinesMayLieAnywhere) {
  const std::string text(1 << 20, 'x');
  std::string marked = text;
  for (std::size_t i = 0; i < marked.size(); ++i)
    marked[i] = static_cast<char>('a' + i * 7 % 26);
  struct Slice {
    std::size_t offset, length;
  };
  const Slice slices[] = {{0, 5},       {5, 3},       {9, 1},        {137, 2},     {16521, 200},
                          {16521, 200}, {3, 1},       {1000000, 40}, {0, 1048576}, {500, 0},
                          {70000, 127}, {70127, 128}, {1048575, 1},  {2, 16384}};
  std::vector<std::string> own;
  for (int i = 0; i < 50; ++i)
    own.push_back(
        std::string(static_cast<std::size_t>(i * 37 % 300), static_cast<char>('A' + i % 26)));
  LineList list(SIZE_MAX);
  std::vector<std::string> expected;
  for (int round = 0; round < 3; ++round) {
    for (const Slice slice : slices) {
      const std::string_view line = std::string_view(marked).substr(slice.offset, slice.length);
      list.append(line);
      expected.emplace_back(line);
    }
    for (const std::string& line : own) {
      list.append(line);
      expected.push_back(line);
    }
  }
  EXPECT_EQ(take_strings(list), expected);
}

// Counts around the ends of the log's blocks: a line is noted in two bytes
// here, the first block holds 2048 of them and each block after it about
// 32 KiB.
TEST(LineList, TakeLinesGivesExactlySizeSlots) {
  for (const std::size_t count : {1u, 2u, 10u, 1023u, 1024u, 1025u, 17400u, 40000u}) {
    const std::string text = "0123456789";
    LineList list(SIZE_MAX);
    for (std::size_t i = 0; i < count; ++i)
      list.append(std::string_view(text).substr(i % 10, 1));
    char** lines = list.take_lines();
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(list.size(), 0u);
    for (std::size_t i = 0; i < count; ++i)
      ASSERT_EQ(lines[i], text.substr(i % 10, 1)) << i << " of " << count;
    // glibc gives at least 24 bytes and rounds a request up to its chunk
    // size, and blocks of 128 KiB and more to whole pages; AddressSanitizer
    // reports the request exactly.
    const std::size_t usable = malloc_usable_size(lines);
    EXPECT_GE(usable, count * sizeof(char*)) << count;
    if (count * sizeof(char*) < 64 * 1024) {
      EXPECT_LT(usable, count * sizeof(char*) + 24) << count;
    }
    release_lines(lines, count);
  }
}

TEST(LineList, EmptyListGivesNull) {
  LineList list(10);
  EXPECT_EQ(list.take_lines(), nullptr);
  EXPECT_EQ(list.size(), 0u);
}

TEST(LineList, AppendsNothingOnceFull) {
  LineList list(2);
  list.append("a");
  list.append("b");
  EXPECT_FALSE(list.overflowed());
  list.append("c");
  EXPECT_TRUE(list.overflowed());
  list.append("d");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(take_strings(list), (std::vector<std::string>{"a", "b"}));

  LineList none(0);
  none.append("");
  EXPECT_TRUE(none.overflowed());
  EXPECT_EQ(none.size(), 0u);
  EXPECT_EQ(none.take_lines(), nullptr);
}

// Lines of many lengths, empty ones among them, each with its own bytes
// and its NUL.
TEST(LineList, LinesKeepTheirBytes) {
  const std::size_t lengths[] = {0, 1, 80, 8183, 70000, 3, 65472, 200};
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < 3000; ++i) {
    const std::size_t length = i % 7 == 0 ? lengths[(i / 7) % 8] : i % 90;
    expected.push_back(std::string(length, static_cast<char>('a' + i % 26)));
  }
  LineList list(SIZE_MAX);
  for (const std::string& line : expected)
    list.append(line);
  const std::size_t count = list.size();
  char** lines = list.take_lines();
  ASSERT_EQ(count, expected.size());
  for (std::size_t i = 0; i < count; ++i)
    ASSERT_EQ(lines[i], expected[i]) << i;
  release_lines(lines, count);
}

// A log that is small beside the lines is kept until they all have their
// blocks, a large one (lines of a byte or none) released as it is read:
// either way every line comes out whole, and nothing is left behind.
TEST(LineList, LogKeptOrReleasedAsReadGivesTheSameLines) {
  const std::string text(200000, 'y');
  for (const std::size_t longest : {1u, 80u}) {
    std::vector<std::string_view> expected;
    for (std::size_t i = 0; i < 100000; ++i)
      expected.push_back(std::string_view(text).substr(i % 1000, i % (longest + 1)));
    LineList list(SIZE_MAX);
    for (const std::string_view line : expected)
      list.append(line);
    const std::size_t count = list.size();
    char** lines = list.take_lines();
    ASSERT_EQ(count, expected.size());
    for (std::size_t i = 0; i < count; ++i)
      ASSERT_EQ(lines[i], expected[i]) << longest << " " << i;
    release_lines(lines, count);
  }
}

// A list that is never taken releases what it holds, also after an
// overflow, with its log in the list alone or on the heap too.
TEST(LineList, ReleasesWhatItHoldsWhenNotTaken) {
  const std::string text(70000, 'x');
  for (const std::size_t lines : {10u, 100000u}) {
    LineList list(lines);
    for (std::size_t i = 0; i < lines + 5; ++i)
      list.append(std::string_view(text).substr(i % 700, 100 * (i % 7)));
    EXPECT_TRUE(list.overflowed());
    EXPECT_EQ(list.size(), lines);
  }
}

}  // namespace
