// Which path of the line breaker takes each text of the benchmark corpus at
// the widths the benchmarks measure, as the line filler calls it: a path
// that no text takes any more, or a text that moves to a slower path, shows
// here rather than as a quiet loss of speed.
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "unicode/line_break/line_breaker.h"

namespace {

using brenlow::unicode::BreakOpportunity;
using brenlow::unicode::LineBreaker;
using brenlow::unicode::PathCounts;

std::string corpus(const std::string& name) {
  std::ifstream file(std::string(BRENLOW_CORPUS_DIR) + "/" + name + ".txt", std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

struct Census {
  PathCounts counts;
  std::size_t calls = 0;
  std::size_t walked = 0;  // bytes taken walking forwards, by every path
};

// The calls fill_lines() makes, counted.
Census census(const std::string& text, std::size_t width) {
  Census c;
  LineBreaker breaker(text);
  breaker.count_paths(&c.counts);
  std::size_t start = 0;
  std::size_t last = 0;
  BreakOpportunity beyond;
  while (text.size() - start > width && (++c.calls, true) &&
         breaker.next_beyond(start + width, last, beyond) && beyond.offset != text.size()) {
    start = last;
    last = beyond.offset;
  }
  for (const std::size_t bytes : c.counts.bytes)
    c.walked += bytes;
  return c;
}

struct Expected {
  const char* text;
  // The path that takes at least three quarters of the text at width 20,
  // where the lines are too short to look back.
  PathCounts::Path at_20;
  // The share of the lines at widths 80 and 1000 found by looking back:
  // all but a few, or fewer where runs without a break outlast the width.
  double looked_back;
};

TEST(PathCensus, EachCorpusTextTakesItsPath) {
  const Expected expected[] = {
      {"english", PathCounts::kProseChunks, 0.95},    {"german", PathCounts::kProseChunks, 0.95},
      {"vietnamese", PathCounts::kProseChunks, 0.95}, {"russian", PathCounts::kProseChunks, 0.95},
      {"greek", PathCounts::kProseChunks, 0.95},      {"japanese", PathCounts::kCjkRuns, 0.95},
      {"chinese", PathCounts::kCjkRuns, 0.95},        {"korean", PathCounts::kCjkRuns, 0.95},
      {"arabic", PathCounts::kLetterWords, 0.95},     {"hebrew", PathCounts::kLetterWords, 0.95},
      {"hindi", PathCounts::kLetterWords, 0.95},      {"thai", PathCounts::kLetterWords, 0.4}};
  for (const Expected& e : expected) {
    const std::string text = corpus(e.text);
    ASSERT_GT(text.size(), 10000u) << e.text;
    const Census short_lines = census(text, 20);
    EXPECT_EQ(short_lines.counts.looked_back, 0u) << e.text;
    EXPECT_GE(short_lines.counts.bytes[e.at_20], short_lines.walked * 3 / 4)
        << e.text << " at width 20";
    for (const std::size_t width : {80u, 1000u}) {
      const Census c = census(text, width);
      EXPECT_GE(static_cast<double>(c.counts.looked_back), e.looked_back * c.calls)
          << e.text << " at width " << width << ": " << c.counts.looked_back << " of " << c.calls;
    }
  }
}

// The mixed text takes each of the forward paths for a good part.
TEST(PathCensus, TheMixedTextTakesEveryForwardPath) {
  const Census c = census(corpus("mixed"), 20);
  for (const auto path :
       {PathCounts::kProseChunks, PathCounts::kLetterWords, PathCounts::kCjkRuns}) {
    EXPECT_GE(c.counts.bytes[path], c.walked / 10) << path;
  }
}

}  // namespace
