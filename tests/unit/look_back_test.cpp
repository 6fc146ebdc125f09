// The line breaker looks back from each line's limit to the nearest code
// point after which the state is known, instead of walking the line from its
// start. Texts built to attack that, each with runs that cross the limits
// (spaces, marks, ZWJ and regional indicators, whose state depends on what
// came before; quotes and brackets with spaces, LB14-LB17; numbers with
// separators and the look ahead of LB25; HL before HY or BA, LB21a), held
// against the reference model at every limit and every width.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fast_services.h"
#include "line_filler/fill_lines.h"
#include "next_beyond_check.h"
#include "random_texts.h"
#include "reference_model.h"
#include "reference_wrap.h"
#include "support/line_list.h"
#include "taken_lines.h"
#include "unicode/line_break/line_breaker.h"

namespace {

using brenlow::reference::fast_line_breaks;
using brenlow::unicode::BreakOpportunity;
using brenlow::unicode::LineBreaker;

std::string repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += piece;
  return out;
}

// Pieces whose state reaches back: long runs of the classes that carry
// context, each after the classes it carries (OP, QU, CL, CP, B2 and a
// ZW before spaces; letters, spaces and emoji before marks and ZWJ;
// regional indicators odd and even), numbers with separators, prefixes and
// postfixes around brackets with marks, Hebrew letters before hyphens, and
// the letters of two and three bytes (Devanagari's with its marks) that are
// passed by their bytes.
std::vector<std::string> attacking_pieces() {
  const std::string marks = "\u0301\u0308";
  return {"a",
          "word",
          " ",
          repeated(" ", 9),
          repeated(" ", 40),
          "(",
          "[ ",
          "\"",
          "\u201C",
          "\u00AB ",
          ")",
          "]",
          "\u300D",
          "\u3001",
          "\u30FC",
          "\u3005",
          "\u2014",
          "\u2014  \u2014",
          "\u200B",
          "\u200B   ",
          "\u0301",
          repeated("\u0301", 20),
          repeated("\u0301", 7) + " ",
          "\u200D",
          repeated("\u200D", 15),
          "\U0001F468\u200D\U0001F469\u200D\U0001F467",
          "\U0001F44D\U0001F3FF",
          "\U0001F1E6",
          repeated("\U0001F1E6", 7),
          repeated("\U0001F1E9\U0001F1EA", 4),
          "1",
          "12,345.67",
          repeated("9.", 8),
          "1/2",
          "$",
          "%",
          "\u20AC",
          "$(" + marks + "1",
          "$(" + marks + "a",
          "%\uFF08" + repeated("\u0301", 12) + "2",
          "(12)%",
          "-5",
          ".",
          ",",
          "/",
          ":",
          "!",
          "?",
          "-",
          "\u05D0",
          "\u05D0\u05D1-",
          "\u05D2\u05B7\u05BC-",
          "\u05D3\u00AD",
          "\u05D4 -",
          "\u05D5\u2010",
          "\u0441\u043B\u043E\u0432\u043E",
          "\u03C9\u00E9",
          "vi\u1EC7t",
          "\u0436\u0483-",
          "\u00E9\u0301",
          "\u0939\u093F\u0928\u094D\u0926\u0940",
          "\u093F\u0928\u094D",
          "\u0915\u093C\u0964",
          "\u0966\u0967",
          "\u4E00",
          "\u3042",
          "\uD55C",
          "\n",
          "\r\n",
          "\t",
          "\u00A0",
          "\u2060"};
}

std::vector<std::string> attacking_texts() {
  return brenlow::test::random_texts(attacking_pieces(), 600, 30, 2718);
}

// One call of next_beyond() from the start, at every limit: it gives the
// first opportunity beyond the limit and moves `last` to the last one at or
// before it, however far back that lies.
TEST(LookBack, FindsTheOpportunitiesAroundEveryLimit) {
  for (const std::string& text : attacking_texts()) {
    const auto all = brenlow::reference::line_breaks(text);
    ASSERT_EQ(fast_line_breaks(text), all) << text;
    ASSERT_TRUE(brenlow::reference::next_beyond_agrees_at_every_limit(text, all));
  }
}

// The lines of the filler at every width, against the reference model's
// wrap: each line's look-back starts where the last one's walk ended.
TEST(LookBack, FillsTheLinesOfTheRulesAtEveryWidth) {
  for (const std::string& text : attacking_texts()) {
    for (std::uint32_t width = 0; width <= text.size() + 1; ++width) {
      brenlow::LineList lines(SIZE_MAX);
      brenlow::fill_lines(text, width, lines);
      ASSERT_EQ(brenlow::test::take_strings(lines), brenlow::reference::wrap_lines(text, width))
          << text << " at width " << width;
    }
  }
}

// Words the look-back passes a block at a time, and what stops them: long
// words of each script of the word runs across blocks of 16 bytes, with
// their marks; letters of several scripts in one word; digits inside words,
// and marks after a digit or a space, which a run must not take for a
// letter's (a digit's state decides the break in "1\u093F.5", LB25); the Hebrew run, and letters of four bytes or outside the sets
// beside them.
std::vector<std::string> word_run_pieces() {
  return {"a",
          " ",
          "  ",
          "\n",
          ".",
          "-",
          repeated("q", 37),
          repeated("\u0436", 21),
          repeated("\u00E9a", 9),
          repeated("\u1EC7", 11),
          repeated("\u0643\u064E", 12),
          "\u0627\u0644\u0639\u0631\u0628\u064A\u0629",
          "\u0660\u0661",
          repeated("\u0939\u093F\u0928\u094D", 6),
          "\u0950\u093D",
          repeated("\u05D0\u05D1", 14),
          "\u05D2\u05B7",
          "ab\u0436\u0443d\u0939\u093F",
          "a1b2c3",
          "1\u093F",
          "7\u064E\u064E",
          ".5",
          ",25",
          "\u093F\u0915",
          "\u064E\u0628",
          "\U00010400\U00010401",
          "\u0E01\u0E34",
          "\u4E00"};
}

TEST(LookBack, WordRunsAgreeAtEveryLimitAndWidth) {
  for (const std::string& text : brenlow::test::random_texts(word_run_pieces(), 150, 24, 4242)) {
    const auto all = brenlow::reference::line_breaks(text);
    ASSERT_EQ(fast_line_breaks(text), all) << text;
    ASSERT_TRUE(brenlow::reference::next_beyond_agrees_at_every_limit(text, all));
    for (const std::uint32_t width : {20u, 33u, 80u}) {
      brenlow::LineList lines(SIZE_MAX);
      brenlow::fill_lines(text, width, lines);
      ASSERT_EQ(brenlow::test::take_strings(lines), brenlow::reference::wrap_lines(text, width))
          << text << " at width " << width;
    }
  }
}

}  // namespace
