// The case file reader that the behaviour tests rely on: its escapes and
// the lines it refuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "case_file.h"

namespace {

using brenlow::test::read_case_file;
using brenlow::test::unescape_field;

TEST(CaseFileReader, Escapes) {
  std::string error;
  EXPECT_EQ(unescape_field("a\\\\b\\tc\\nd\\re", error), "a\\b\tc\nd\re");
  // The expected string needs its length, 3, because it starts with a NUL. Its literal is split
  // because "\xFFA" would be read as one hex escape, A being a hex digit.
  EXPECT_EQ(unescape_field("\\x00\\xff\\x41", error), std::string("\0\xFF"
                                                                  "A",
                                                                  3));
  EXPECT_EQ(unescape_field("\\u{41}\\u{E9}\\u{65E5}\\u{1F600}", error), "A\u00E9\u65E5\U0001F600");
  // An empty field is valid: the result holds an empty string, which differs from the no-value
  // result of a refused escape.
  EXPECT_EQ(unescape_field("", error), "");
  // D800 is a surrogate and 110000 is one past the last code point, so neither has a UTF-8 form.
  for (const char* bad :
       {"\\", "\\q", "\\x4", "\\xZZ", "\\u{}", "\\u{D800}", "\\u{110000}", "\\u41", "\\u{41"}) {
    EXPECT_FALSE(unescape_field(bad, error)) << bad;
    EXPECT_NE(error, "") << bad;
  }
}

class CaseFileOnDisk : public testing::Test {
 protected:
  void TearDown() override { std::remove(path_.c_str()); }
  brenlow::test::CaseFile read(const std::string& content) {
    // The temporary stream is closed at the end of this statement, so the content is on disk
    // before the read. Opening it truncates, so a test can call this repeatedly.
    std::ofstream(path_, std::ios::binary) << content;
    return read_case_file(path_);
  }
  // The process id keeps test processes running at the same time from sharing a file.
  std::string path_ = testing::TempDir() + "case_file_test_" + std::to_string(getpid()) + ".tsv";
};

TEST_F(CaseFileOnDisk, ReadsCases) {
  const auto file = read(
      "# comment\n"
      "\n"
      "lines\t5\taa bb\\x00\t2\taa\t\n"
      "none\t4294967295\t\\xFF\tnull\n"
      "empty\t0\t\t0\n");
  ASSERT_EQ(file.errors, std::vector<std::string>{});
  ASSERT_EQ(file.cases.size(), 3u);
  EXPECT_EQ(file.cases[0].name, "lines");
  EXPECT_EQ(file.cases[0].width, 5u);
  EXPECT_EQ(file.cases[0].text, std::string("aa bb\0", 6));
  // The tab that ends the row starts a second, empty field, which the count of 2 includes.
  EXPECT_EQ(file.cases[0].lines, (std::vector<std::string>{"aa", ""}));
  // Comments and blank lines count, from 1.
  EXPECT_EQ(file.cases[0].line_number, 3);
  EXPECT_EQ(file.cases[1].width, 4294967295u);
  // "null" leaves no list at all, while a count of 0 gives an empty one.
  EXPECT_FALSE(file.cases[1].lines);
  EXPECT_EQ(file.cases[2].lines, std::vector<std::string>{});
}

TEST_F(CaseFileOnDisk, RefusesMalformedLines) {
  for (const char* bad : {
           "few\t1\ttext\n",
           "count\t1\ttext\t2\tone\n",
           "extra\t1\ttext\t1\tone\ttwo\n",
           "width\t-1\ttext\t0\n",
           "width\t4294967296\ttext\t0\n",
           "bad name\t1\ttext\t0\n",
           "escape\t1\t\\q\t0\n",
           "after_null\t1\ttext\tnull\tx\n",
           "twice\t1\ta\t0\ntwice\t1\tb\t0\n",
       }) {
    // One error per content, even for the repeated name, where the first of two rows is good.
    EXPECT_EQ(read(bad).errors.size(), 1u) << bad;
  }
  EXPECT_EQ(read_case_file(path_ + ".missing").errors.size(), 1u);
}

}  // namespace
