// LineList: copies of the lines in order, a limit that marks overflow,
// take_lines() handing over an array of exactly size() slots, and the lines
// released with it (AddressSanitizer reports any that are not).
#include <gtest/gtest.h>
#include <malloc.h>

#include <string>
#include <vector>

#include "support/allocate.h"
#include "support/line_list.h"

namespace {

using brenlow::LineList;
using brenlow::release_lines;

TEST(LineList, KeepsLinesInOrderAndHandsOverCopies) {
  LineList list(100);
  std::string line = "first";
  list.append(line);
  list.append("");
  list.append(std::string_view("ab\0cd", 5).substr(0, 2));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], "first");
  EXPECT_EQ(list[1], "");
  EXPECT_EQ(list[2], "ab");
  EXPECT_FALSE(list.overflowed());
  char** lines = list.take_lines();
  line = "changed";  // the lines handed over are copies of their own
  EXPECT_STREQ(lines[0], "first");
  EXPECT_STREQ(lines[1], "");
  EXPECT_STREQ(lines[2], "ab");
  release_lines(lines, 3);
}

// Lines read back at every point of the batches in which they are copied.
TEST(LineList, LinesReadBackBeforeAndAfterTheirCopy) {
  std::vector<std::string> texts;
  for (int i = 0; i < 1000; ++i)
    texts.push_back(std::to_string(i * 7919));
  LineList list(SIZE_MAX);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    list.append(texts[i]);
    ASSERT_EQ(list.size(), i + 1);
    for (std::size_t j = i < 300 ? 0 : i - 300; j <= i; ++j)
      ASSERT_EQ(list[j], texts[j]) << j << " after " << i;
  }
  char** lines = list.take_lines();
  for (std::size_t i = 0; i < texts.size(); ++i)
    ASSERT_STREQ(lines[i], texts[i].c_str());
  release_lines(lines, texts.size());
}

// Counts that leave the growing array at least six slots larger than the
// lines it holds (it starts at 16 slots and grows by half).
TEST(LineList, TakeLinesGivesExactlySizeSlots) {
  for (const std::size_t count : {1u, 2u, 10u, 17u, 25u, 100u, 128u, 129u, 1000u}) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < count; ++i)
      texts.push_back(std::to_string(i));
    LineList list(SIZE_MAX);
    for (const std::string& text : texts)
      list.append(text);
    char** lines = list.take_lines();
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(list.size(), 0u);
    for (std::size_t i = 0; i < count; ++i)
      EXPECT_STREQ(lines[i], std::to_string(i).c_str());
    // glibc may leave a block that shrinks by less than its smallest chunk
    // as it was, so its usable size can exceed the request by up to 47
    // bytes; AddressSanitizer reports the request exactly.
    const std::size_t usable = malloc_usable_size(lines);
    EXPECT_GE(usable, count * sizeof(char*)) << count;
    EXPECT_LT(usable, count * sizeof(char*) + 48) << count;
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
  EXPECT_EQ(list[0], "a");
  EXPECT_EQ(list[1], "b");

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

// A list that is never taken releases its lines itself, also after an
// overflow (AddressSanitizer reports any it does not).
TEST(LineList, ReleasesItsLinesWhenNotTaken) {
  const std::string text(70000, 'x');
  LineList list(200);
  for (std::size_t i = 0; i < 300; ++i)
    list.append(std::string_view(text).substr(0, 100 * i));
  EXPECT_TRUE(list.overflowed());
  EXPECT_EQ(list.size(), 200u);
  EXPECT_EQ(list[199].size(), 19900u);
}

TEST(LineList, ReleasesItsPendingLinesWhenNotTaken) {
  const std::string text(70000, 'x');
  LineList list(5);
  for (std::size_t i = 0; i < 8; ++i)
    list.append(std::string_view(text).substr(0, 10000 * i));
  EXPECT_TRUE(list.overflowed());
  EXPECT_EQ(list.size(), 5u);
  EXPECT_EQ(list[4].size(), 40000u);
}

}  // namespace
