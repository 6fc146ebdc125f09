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

#include "line_filler/fill_lines.h"
#include "support/line_list.h"
#include "taken_lines.h"
#include "unicode/line_break/line_breaker.h"

namespace {

using brenlow::unicode::Path;

// What the census's breaker counts: the bytes taken by each path of the
// forward walk, the calls that walked forwards and those that looked back
// from the limit instead.
struct PathCounts {
  std::size_t bytes[static_cast<int>(Path::kPaths)] = {};
  std::size_t walk_calls = 0;
  std::size_t looked_back_calls = 0;
  void took(Path path, std::size_t taken) noexcept { bytes[static_cast<int>(path)] += taken; }
  void walked() noexcept { ++walk_calls; }
  void looked_back() noexcept { ++looked_back_calls; }
};

}  // namespace

// The breaker that counts: the library's own source, instantiated here for
// PathCounts, which the library never is.
#define BRENLOW_LINE_BREAKER_COUNTS PathCounts
#include "unicode/line_break/line_breaker.cpp"

namespace {

using CountingBreaker = brenlow::unicode::BasicLineBreaker<PathCounts>;

std::string corpus(const std::string& name) {
  std::ifstream file(std::string(BRENLOW_CORPUS_DIR) + "/" + name + ".txt", std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

struct Census {
  PathCounts counts;
  std::size_t calls = 0;   // of the breaker by the filler
  std::size_t walked = 0;  // bytes taken walking forwards, by every path
};

// The lines of the library's line filler, with the breaker that counts.
Census census(const std::string& text, std::size_t width) {
  Census c;
  CountingBreaker breaker(text);
  brenlow::LineList lines(SIZE_MAX);
  brenlow::fill_lines_with(breaker, text, width, lines);
  c.counts = breaker.counts();
  EXPECT_FALSE(brenlow::test::take_strings(lines).empty());
  c.calls = c.counts.walk_calls + c.counts.looked_back_calls;
  for (const std::size_t bytes : c.counts.bytes)
    c.walked += bytes;
  return c;
}

struct Expected {
  const char* text;
  // The path that takes at least the share `at_20_share` of what is walked
  // forwards at width 20, where the lines are mostly too short to look back.
  Path at_20;
  double at_20_share;
  // Whether the lines at width 20 are found by looking back, as after
  // ideographs, kana and Hangul, where that is faster from a few bytes
  // ahead: three quarters of them at least; else a twentieth at most.
  bool looks_back_at_20;
  // The share of the lines at widths 80 and 1000 found by looking back:
  // all but a few, or fewer where runs without a break outlast the width.
  double looked_back;
};

TEST(PathCensus, EachCorpusTextTakesItsPath) {
  const Expected expected[] = {{"english", Path::kProseChunks, 0.75, false, 0.95},
                               {"german", Path::kProseChunks, 0.75, false, 0.95},
                               {"vietnamese", Path::kProseChunks, 0.75, false, 0.95},
                               {"russian", Path::kProseChunks, 0.75, false, 0.95},
                               {"greek", Path::kProseChunks, 0.75, false, 0.95},
                               {"japanese", Path::kCjkRuns, 0.5, true, 0.95},
                               {"chinese", Path::kCjkRuns, 0.5, true, 0.95},
                               {"korean", Path::kCjkRuns, 0.5, true, 0.95},
                               {"arabic", Path::kLetterWords, 0.75, false, 0.95},
                               {"hebrew", Path::kLetterWords, 0.75, false, 0.95},
                               {"hindi", Path::kLetterWords, 0.75, false, 0.95},
                               {"thai", Path::kLetterWords, 0.75, false, 0.4}};
  for (const Expected& e : expected) {
    const std::string text = corpus(e.text);
    ASSERT_GT(text.size(), 10000u) << e.text;
    const Census short_lines = census(text, 20);
    const auto looked_back = static_cast<double>(short_lines.counts.looked_back_calls);
    if (e.looks_back_at_20) {
      EXPECT_GE(looked_back, 0.75 * short_lines.calls) << e.text << " at width 20";
    } else {
      EXPECT_LE(looked_back, 0.05 * short_lines.calls) << e.text << " at width 20";
    }
    EXPECT_GE(static_cast<double>(short_lines.counts.bytes[static_cast<int>(e.at_20)]),
              e.at_20_share * short_lines.walked)
        << e.text << " at width 20";
    for (const std::size_t width : {80u, 1000u}) {
      const Census c = census(text, width);
      EXPECT_GE(static_cast<double>(c.counts.looked_back_calls), e.looked_back * c.calls)
          << e.text << " at width " << width << ": " << c.counts.looked_back_calls << " of "
          << c.calls;
    }
  }
}

// The mixed text takes each of the forward paths for a good part (the CJK
// runs less, as most of its CJK lines are found by looking back).
TEST(PathCensus, TheMixedTextTakesEveryForwardPath) {
  const Census c = census(corpus("mixed"), 20);
  for (const auto path : {Path::kProseChunks, Path::kLetterWords}) {
    EXPECT_GE(c.counts.bytes[static_cast<int>(path)], c.walked / 10) << static_cast<int>(path);
  }
  EXPECT_GE(c.counts.bytes[static_cast<int>(Path::kCjkRuns)], c.walked / 40);
  EXPECT_GE(c.counts.looked_back_calls, c.calls / 10);
}

}  // namespace
