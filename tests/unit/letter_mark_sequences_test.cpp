// A letter of each script the line breaker's paths take by their bytes,
// then a mark (every CM and the ZWJ), then a hyphen or a break-after
// character (HY, BA), then a follower: the lines of `wrap` against the
// reference model at every width around the cuts. The marks attach to the
// letter (LB9), so the letter's class decides the break after the hyphen:
// none after HL (LB21a), one after AL.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "reference_wrap.h"
#include "unicode/data/properties.h"
#include "utf8_encode.h"
#include "wrapped_lines.h"

namespace {

using brenlow::test::wrapped_lines;
using brenlow::unicode::line_break_class;
using brenlow::unicode::LineBreakClass;

std::string utf8(char32_t cp) {
  std::string bytes;
  brenlow::test::append_utf8(bytes, cp);
  return bytes;
}

std::string shown(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines)
    out += "\u00AB" + line + "\u00BB ";
  return out;
}

// The code points of `c` from `first` to `last`.
std::vector<char32_t> of_class(LineBreakClass c, char32_t first, char32_t last) {
  std::vector<char32_t> found;
  for (char32_t cp = first; cp <= last; ++cp) {
    if (line_break_class(cp) == c) found.push_back(cp);
  }
  return found;
}

// Every width from 0 to two bytes past the text: each cut falls before,
// on and after every code point.
void expect_rules_lines(const std::string& text) {
  for (std::uint32_t width = 0; width <= text.size() + 2; ++width) {
    const auto expected = brenlow::reference::wrap_lines(text, width);
    ASSERT_TRUE(expected.has_value());
    ASSERT_EQ(wrapped_lines(text, width), expected)
        << "width " << width << ", text " << text << "\n  rules: " << shown(*expected);
  }
}

TEST(LetterMarkSequences, AHebrewLetterAndACyrillicMarkKeepTheHyphenWithThem) {
  struct Case {
    std::string text;
    std::uint32_t width;
    std::vector<std::string> lines;
  };
  const std::string alef_mark = "\u05D0\u0483";
  const std::vector<Case> cases = {
      {alef_mark + "-a", 0, {"", alef_mark, "-", "a"}},
      {alef_mark + "-a b", 5, {"", alef_mark + "-", "a b"}},
      {alef_mark + "\u05BE\u05D1 \u05D2", 5, {"", alef_mark, "\u05BE\u05D1 ", "\u05D2"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wrapped_lines(c.text, c.width), c.lines) << c.text << " at " << c.width;
    EXPECT_EQ(brenlow::reference::wrap_lines(c.text, c.width), c.lines) << c.text;
  }
}

// Every mark of U+0300..U+07FF, and the ZWJ, between a Hebrew letter and
// each hyphen or break-after character, with a letter after it.
TEST(LetterMarkSequences, EveryTwoByteMarkAfterAHebrewLetter) {
  std::vector<char32_t> marks = of_class(LineBreakClass::CM, 0x0300, 0x07FF);
  marks.push_back(0x200D);
  ASSERT_GE(marks.size(), 250u);
  const std::vector<std::string> hyphens = {"-", "\u2010", "\u05BE", "\t", "\u0E5B", "\u00AD"};
  for (const char32_t mark : marks) {
    for (const std::string& hyphen : hyphens)
      expect_rules_lines("\u05D0" + utf8(mark) + hyphen + "a");
  }
}

// A letter of each path (ASCII, the two-byte alphabets, Latin Extended
// Additional, Hebrew, Arabic, Devanagari, Thai), then each mark under the
// leads those paths take (and the ZWJ), then HY or BA, then a follower.
TEST(LetterMarkSequences, EveryPathsLetterThenAMarkThenAHyphen) {
  const std::vector<std::string> letters = {"a",      "\u00E9", "\u03C9", "\u0436",
                                            "\u04C1", "\u0561", "\u1EA1", "\u05D0",
                                            "\u05EA", "\u0628", "\u0915", "\u0E01"};
  std::vector<char32_t> marks = of_class(LineBreakClass::CM, 0x0300, 0x07FF);
  for (const char32_t cp : of_class(LineBreakClass::CM, 0x0900, 0x097F))
    marks.push_back(cp);
  marks.push_back(0x200D);
  std::vector<std::string> hyphens;
  for (const char32_t cp : of_class(LineBreakClass::HY, 0x0000, 0x07FF))
    hyphens.push_back(utf8(cp));
  for (const char32_t cp : of_class(LineBreakClass::BA, 0x0000, 0x07FF))
    hyphens.push_back(utf8(cp));
  hyphens.push_back("\u2010");
  hyphens.push_back("\u0E5B");
  const std::vector<std::string> followers = {"a", "\u05D1", " b", "\u0436"};
  int texts = 0;
  for (const std::string& letter : letters) {
    for (std::size_t m = 0; m < marks.size(); ++m) {
      // Each hyphen with every mark would be some 50 000 texts; a hyphen
      // and a follower that move on with the mark cover every pair of each.
      const std::string& hyphen = hyphens[m % hyphens.size()];
      const std::string& follower = followers[m % followers.size()];
      expect_rules_lines(letter + utf8(marks[m]) + hyphen + follower);
      expect_rules_lines(letter + letter + utf8(marks[m]) + utf8(marks[(m + 7) % marks.size()]) +
                         hyphen + follower + " " + letter);
      ++texts;
    }
    for (const std::string& hyphen : hyphens)
      expect_rules_lines(letter + "\u0301" + hyphen + "a");
  }
  EXPECT_GT(texts, 1000);
}

}  // namespace
