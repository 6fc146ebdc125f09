// Every case of the Unicode 13.0 GraphemeBreakTest through the grapheme
// cluster breaker.
#include <gtest/gtest.h>

#include "break_test_file.h"
#include "unicode/grapheme/grapheme_breaker.h"

namespace {

std::vector<std::size_t> cluster_ends(std::string_view text) {
  std::vector<std::size_t> offsets;
  brenlow::unicode::GraphemeBreaker breaker(text);
  // More clusters than bytes would mean the breaker never stops.
  for (std::size_t end; offsets.size() <= text.size() && (end = breaker.next()) != 0;)
    offsets.push_back(end);
  return offsets;
}

TEST(GraphemeBreakConformance, EveryCaseOfGraphemeBreakTest) {
  const auto run = brenlow::test::run_break_test(
      BRENLOW_UCD_DIR "/auxiliary/GraphemeBreakTest.json", cluster_ends);
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(run.cases, 602u);
  EXPECT_EQ(run.failures, 0u) << run.failures << " of " << run.cases
                              << " cases fail (offsets in bytes of the UTF-8 text):\n"
                              << run.report;
}

}  // namespace
