// Every case of the Unicode 13.0 LineBreakTest through the line breaker.
#include <gtest/gtest.h>

#include "break_test_file.h"
#include "next_break.h"
#include "unicode/line_break/line_breaker.h"

namespace {

// Drains a breaker into byte offsets, dropping whether each break is mandatory; the conformance
// run calls this for its cases.
std::vector<std::size_t> line_breaks(std::string_view text) {
  std::vector<std::size_t> offsets;
  brenlow::unicode::LineBreaker breaker(text);
  brenlow::unicode::BreakOpportunity opportunity{};
  // More opportunities than bytes would mean the breaker never stops.
  while (offsets.size() <= text.size() && brenlow::test::next_break(breaker, opportunity))
    offsets.push_back(opportunity.offset);
  // A breaker that never stops leaves size() + 1 offsets here, 4 for a 3-byte text, so the run
  // ends.
  return offsets;
}

// The reader itself, on strings whose offsets are known.
TEST(LineBreakConformance, ReadsMarksAndCodePoints) {
  std::string error;
  // '#' and the space take bytes 0 and 1, so the first break is at 2; U+1F1E6 takes four more, so
  // the end of text counts as a break at 6.
  const auto c =
      brenlow::test::parse_break_case("\u00D7 0023 \u00D7 0020 \u00F7 1F1E6 \u00F7", error);
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(c->text, "# \xF0\x9F\x87\xA6");
  EXPECT_EQ(c->breaks, (std::vector<std::size_t>{2, 6}));
  // A break mark before the first code point yields no offset 0: one byte and two bytes leave only
  // 3.
  const auto starts_with_break =
      brenlow::test::parse_break_case("\u00F7 0020 \u00D7 0308 \u00F7", error);
  ASSERT_TRUE(starts_with_break) << error;
  EXPECT_EQ(starts_with_break->breaks, (std::vector<std::size_t>{3}));
  // Rejected in turn: two code points with no mark between them, a surrogate, and a missing final
  // mark.
  EXPECT_FALSE(brenlow::test::parse_break_case("\u00D7 0023 0020 \u00F7", error));
  EXPECT_FALSE(brenlow::test::parse_break_case("\u00D7 D800 \u00F7", error));
  EXPECT_FALSE(brenlow::test::parse_break_case("\u00D7 0023", error));
}

TEST(LineBreakConformance, EveryCaseOfLineBreakTest) {
  const auto run =
      brenlow::test::run_break_test(BRENLOW_UCD_DIR "/auxiliary/LineBreakTest.json", line_breaks);
  ASSERT_EQ(run.error, "");
  // The exact count matters because a reader that skipped cases would still report zero failures.
  EXPECT_EQ(run.cases, 7652u);
  EXPECT_EQ(run.failures, 0u) << run.failures << " of " << run.cases
                              << " cases fail (offsets in bytes of the UTF-8 text):\n"
                              << run.report;
}

}  // namespace
