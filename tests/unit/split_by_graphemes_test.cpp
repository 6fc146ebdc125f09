// split_by_graphemes(): pieces cut between extended grapheme clusters, each
// as long as fits, that together give back the segment.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "case_file.h"
#include "grapheme_splitter/split_by_graphemes.h"
#include "support/line_list.h"
#include "taken_lines.h"
#include "unicode/grapheme/grapheme_breaker.h"

namespace {

using brenlow::LineList;
using brenlow::split_by_graphemes;
using brenlow::test::escape_bytes;

std::vector<std::string> split(const std::string& segment, std::size_t width) {
  LineList list(SIZE_MAX);
  split_by_graphemes(segment, width, list);
  return brenlow::test::take_strings(list);
}

std::vector<std::size_t> cluster_ends(const std::string& text) {
  std::vector<std::size_t> ends;
  brenlow::unicode::GraphemeBreaker breaker(text);
  for (std::size_t end; ends.size() <= text.size() && (end = breaker.next()) != 0;)
    ends.push_back(end);
  return ends;
}

struct SplitCase {
  const char* name;
  std::string segment;
  std::size_t width;
  std::vector<std::string> pieces;
};

void PrintTo(const SplitCase& c, std::ostream* out) {
  *out << c.name << " \"" << escape_bytes(c.segment) << "\" at " << c.width;
}

class SplitByGraphemes : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitByGraphemes, GivesThePieces) {
  const SplitCase& c = GetParam();
  EXPECT_EQ(split(c.segment, c.width), c.pieces);
}

// The segments of the case file's section on splitting, as the line filler
// hands them over (a case there may add a line of its own before them).
INSTANTIATE_TEST_SUITE_P(
    CaseFileExamples, SplitByGraphemes,
    testing::Values(
        SplitCase{"plain", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
        SplitCase{"no_empty_tail", "abcdefgh", 4, {"abcd", "efgh"}},
        SplitCase{"keeps_space", "aaaaaaa bbb", 5, {"aaaaa", "aa bb", "b"}},
        SplitCase{"ideographs_after_empty_cut", "\u65E5\u672C", 2, {"", "\u65E5", "\u672C"}},
        SplitCase{"combining_mark_stays", "ae\u0301", 2, {"a", "e\u0301"}},
        SplitCase{"combining_mark_first", "e\u0301e", 2, {"", "e\u0301", "e"}},
        SplitCase{"crlf_stays", "a\r\nb", 2, {"a", "\r\n", "b"}},
        SplitCase{"flag", "\U0001F1EF\U0001F1F5", 4, {"", "\U0001F1EF\U0001F1F5"}},
        SplitCase{"thai_spacing_mark", "\u0E01\u0E33", 3, {"", "\u0E01\u0E33"}},
        SplitCase{"zwj_emoji", "\U0001F469\u200D\U0001F4BB", 4, {"", "\U0001F469\u200D\U0001F4BB"}},
        // Width 0: an empty piece, then one cluster a piece.
        SplitCase{"width_zero", "ab\u00E9", 0, {"", "a", "b", "\u00E9"}},
        // Two regional indicator pairs are two clusters.
        SplitCase{"two_flags",
                  "\U0001F1EF\U0001F1F5\U0001F1EB\U0001F1F7",
                  8,
                  {"\U0001F1EF\U0001F1F5", "\U0001F1EB\U0001F1F7"}}),
    [](const testing::TestParamInfo<SplitCase>& param_info) {
      return std::string(param_info.param.name);
    });

// For texts of every kind of cluster and every width: the pieces put
// together give the segment; each is cut at a cluster boundary; each is
// within the width unless it is a single cluster wider than it; and none
// could have taken the next cluster too. Only the first piece may be empty,
// and only when the first cluster is wider than the width.
TEST(SplitByGraphemes, PiecesAreWholeClustersThatFill) {
  const std::string segments[] = {
      "abcdefghij",
      "a b  c   d",
      "\u65E5\u672C\u8A9E\u306E\u6587",
      "e\u0301\u0302a\u0308o",
      "\r\n\r\na\rb\n",
      "\U0001F1EF\U0001F1F5\U0001F1EB\U0001F1F7\U0001F1E9",
      "\U0001F469\u200D\U0001F4BBx\U0001F44D\U0001F3FD",
      "\u1100\u1161\u11A8\uAC00\uAC01\u11A8",
      "\u0E01\u0E33\u0E02\u0E33",
      "\u0915\u094D\u0937\u093F",
  };
  for (const std::string& segment : segments) {
    const std::vector<std::size_t> ends = cluster_ends(segment);
    ASSERT_FALSE(ends.empty());
    for (std::size_t width = 0; width < segment.size(); ++width) {
      const std::vector<std::string> pieces = split(segment, width);
      std::string where = escape_bytes(segment);
      where.insert(where.begin(), '"');
      where += "\" at " + std::to_string(width);
      ASSERT_FALSE(pieces.empty()) << where;
      std::string joined;
      for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::size_t start = joined.size();
        joined += pieces[i];
        const std::size_t end = joined.size();
        if (pieces[i].empty()) {
          EXPECT_EQ(i, 0u) << where;
          EXPECT_GT(ends.front(), width) << where;
          continue;
        }
        EXPECT_TRUE(std::find(ends.begin(), ends.end(), end) != ends.end())
            << where << ": piece " << i << " ends inside a cluster";
        const auto next = std::upper_bound(ends.begin(), ends.end(), start);
        const bool single_cluster = next != ends.end() && *next == end;
        EXPECT_TRUE(pieces[i].size() <= width || single_cluster) << where << ": piece " << i;
        const auto after = std::upper_bound(ends.begin(), ends.end(), end);
        if (after != ends.end()) {
          EXPECT_GT(*after - start, width) << where << ": piece " << i << " could be longer";
        }
      }
      EXPECT_EQ(joined, segment) << where;
    }
  }
}

}  // namespace
