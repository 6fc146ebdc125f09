// The limit on the number of lines a record can count: a text that would
// make one line more gives null, and whatever was built is released (the
// sanitizer build checks that with LeakSanitizer). Exercised through
// wrap_text with small limits in place of 4,294,967,295.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_file.h"
#include "lib/wrap_text.h"

namespace {

using brenlow::wrap_text;

std::vector<std::string> lines_of(const WrappedLines* record) {
  std::vector<std::string> lines;
  for (std::uint32_t i = 0; i < record->count; ++i)
    lines.emplace_back(record->lines[i]);
  return lines;
}

struct LimitCase {
  const char* what;
  std::string text;
  std::uint32_t width;
  std::vector<std::string> lines;  // at a limit of exactly lines.size()
};

void PrintTo(const LimitCase& c, std::ostream* out) {
  *out << c.what;
}

class LineLimit : public testing::TestWithParam<LimitCase> {};

// Exactly as many lines as allowed make a record; at every smaller limit
// the line that goes over it makes the result null, wherever that line
// comes from.
TEST_P(LineLimit, OneLineOverGivesNull) {
  const LimitCase& c = GetParam();
  WrappedLines* record = wrap_text(c.text, c.width, c.lines.size());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->count, c.lines.size());
  EXPECT_EQ(record->capacity, c.lines.size());
  EXPECT_EQ(lines_of(record), c.lines);
  wrap_free(record);
  for (std::size_t limit = 0; limit < c.lines.size(); ++limit)
    EXPECT_EQ(wrap_text(c.text, c.width, limit), nullptr) << "limit " << limit;
}

INSTANTIATE_TEST_SUITE_P(
    WrapText, LineLimit,
    testing::Values(
        // Every line comes from the line filler; the last is the remainder.
        LimitCase{"filler", "aa bb cc dd", 5, {"aa", "bb", "cc dd"}},
        // Ideographs break between each other.
        LimitCase{"filler_ideographs", "\u65E5\u672C\u8A9E", 3, {"\u65E5", "\u672C", "\u8A9E"}},
        // The remainder is split: the limit is reached inside the splitter
        // with pieces still to come, and on its last piece.
        LimitCase{"splitter_remainder", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
        // A segment in the middle is split and the filler goes on after it.
        LimitCase{
            "splitter_then_filler", "aa bbbbbbb cc dd", 3, {"aa", "bbb", "bbb", "b", "cc ", "dd"}},
        // A first cluster wider than the line gives an empty piece first.
        LimitCase{"splitter_empty_piece", "\u65E5\u672C", 2, {"", "", "\u65E5", "\u672C"}},
        LimitCase{"width_zero", "ab", 0, {"", "a", "b"}}),
    [](const testing::TestParamInfo<LimitCase>& param_info) {
      return std::string(param_info.param.what);
    });

TEST(LineLimit, NoLinesFitALimitOfZero) {
  WrappedLines* record = wrap_text("   ", 10, 0);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->count, 0u);
  wrap_free(record);
  EXPECT_EQ(wrap_text("a", 10, 0), nullptr);
}

// The same over every case of the shared case file that makes lines.
TEST(LineLimit, EveryCaseOfTheCaseFile) {
  const auto file = brenlow::test::read_case_file(BRENLOW_CASES_FILE);
  ASSERT_TRUE(file.errors.empty()) << file.errors.front();
  int checked = 0;
  for (const auto& c : file.cases) {
    if (!c.lines || c.lines->empty()) continue;
    // As wrap() passes it: up to the first NUL.
    const std::string text(c.text.c_str());
    const std::size_t count = c.lines->size();
    WrappedLines* record = wrap_text(text, c.width, count);
    ASSERT_NE(record, nullptr) << c.name;
    EXPECT_EQ(lines_of(record), *c.lines) << c.name;
    wrap_free(record);
    EXPECT_EQ(wrap_text(text, c.width, count - 1), nullptr) << c.name;
    ++checked;
  }
  EXPECT_GE(checked, 30);
}

}  // namespace
