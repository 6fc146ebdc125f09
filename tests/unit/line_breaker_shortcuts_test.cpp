// The line breaker's paths (ASCII through the state table, prose 16 or 32
// bytes at a time, words of letters eight bytes at a time, runs of CJK text,
// words of two- and three-byte letters, the look ahead of LB25) and
// next_beyond() give what the rules give, checked against the reference
// model on texts built to cross every path's edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fast_services.h"
#include "next_beyond_check.h"
#include "random_texts.h"
#include "reference_model.h"
#include "unicode/data/properties.h"
#include "unicode/line_break/byte_sets.h"
#include "unicode/line_break/line_breaker.h"
#include "utf8_encode.h"

namespace {

using brenlow::unicode::BreakOpportunity;
using brenlow::unicode::LineBreakClass;
using brenlow::unicode::LineBreaker;

using brenlow::reference::fast_line_breaks;

// `count` texts of 1..`most` pieces each, the same on every run.
std::vector<std::string> random_texts(const std::vector<std::string>& pieces, int count,
                                      std::uint32_t most) {
  return brenlow::test::random_texts(pieces, count, most, 12345);
}

// Texts from pieces that sit at the edges of the shortcuts: letters of both
// cases and the bytes just outside 'A'..'Z' and 'a'..'z', long words, digits
// and number punctuation, PR before OP, spaces, controls, and non-ASCII that
// leaves the automaton (marks, ZWJ, ideographs inside and outside U+4E00..
// U+9FFF, kana, Hangul, the quotation marks, wide brackets and closing
// punctuation of CJK text, also after PR and digits, words of Cyrillic,
// Arabic, Hebrew, Thai and Devanagari, the edges of the three-byte range, a
// regional indicator).
std::vector<std::string> edge_texts() {
  const std::vector<std::string> pieces = {"a",
                                           "Z",
                                           "word",
                                           "LongerThanEightLetters",
                                           "@",
                                           "[",
                                           "`",
                                           "{",
                                           "1",
                                           "2.5",
                                           ",",
                                           "$",
                                           "(",
                                           ")",
                                           " ",
                                           "  ",
                                           "-",
                                           "\n",
                                           "\r\n",
                                           "\t",
                                           "\x01",
                                           "\u0301",
                                           "\u200D",
                                           "\u4E00",
                                           "\u5000",
                                           "\u9FFF",
                                           "\uA000",
                                           "\u3042",
                                           "\u05D0",
                                           "\U0001F1E6",
                                           "\u00E9",
                                           "\u4DFF",
                                           "\uAC00",
                                           "\uD7A3",
                                           "\uD7B0",
                                           "\u3041",
                                           "\u30FC",
                                           "\u3001",
                                           "слово",
                                           "\u0627\u064E\u0644",
                                           "\u05D0\u05B7",
                                           "\u4DB5",
                                           "\u0E20\u0E32\u0E29\u0E32",
                                           "\u0939\u093F\u0928\u094D\u0926\u0940",
                                           "\u0800",
                                           "\uD7FF",
                                           "\u0E01\u00E9\u0E48",
                                           "\u201C",
                                           "\u201D",
                                           "\uFF08",
                                           "\uFF09",
                                           "\uFF01",
                                           "\u300C",
                                           "\u300D",
                                           "$\uFF08",
                                           "12\uFF09",
                                           "\uD55C\uAE00"};
  return random_texts(pieces, 4000, 12);
}

// Longer texts, mostly of the bytes that the prose chunks take (letters of
// one to three bytes, spaces, their punctuation, curly quotes), with the
// bytes that end a chunk among them: digits, '(', other punctuation, the
// first bytes of a curly quote alone, other non-ASCII, and runs of spaces
// longer than a chunk.
std::vector<std::string> prose_texts() {
  std::vector<std::string> pieces = {"word",      "a",
                                     "Sentence",  "x",
                                     " ",         "  ",
                                     "\n",        ",",
                                     ".",         ":",
                                     ";",         ")",
                                     "%",         "\"",
                                     "'",         "-",
                                     "!",         "?",
                                     "/",         "<",
                                     "=",         ">",
                                     "_",         "\u2018",
                                     "\u2019",    "\u201C",
                                     "\u201D",    "1",
                                     "(",         "[",
                                     "]",         "$",
                                     "#",         "|",
                                     "\t",        "\r\n",
                                     "\u2014",    "\u00E9",
                                     "\u2000",    "\u201A",
                                     "\u201B",    "\u0301",
                                     "\u4E00",    "\u05D0-",
                                     "слово",     "\u03C9\u03C1\u03B1",
                                     "vi\u1EC7t", "\u1EA1",
                                     "\u0483",    "\u0490",
                                     "\u00AB",    "\u1100"};
  pieces.push_back(std::string(17, ' '));
  pieces.push_back(std::string(40, ' '));
  pieces.push_back(std::string(33, 'q'));
  return random_texts(pieces, 3000, 40);
}

// Long texts of prose alone, whose runs fill the chunks' window of breaks
// and go on in the next.
std::vector<std::string> long_prose_texts() {
  const std::vector<std::string> pieces = {"word",
                                           "a",
                                           " ",
                                           "  ",
                                           "\n",
                                           ",",
                                           ".",
                                           ")",
                                           "%",
                                           "\"",
                                           "-",
                                           "?",
                                           "/",
                                           "\u201C",
                                           "\u2019",
                                           "\u00E9t\u00E9",
                                           "\u0436\u0443\u043A",
                                           "vi\u1EC7t",
                                           std::string(40, ' '),
                                           std::string(70, 'q')};
  return random_texts(pieces, 12, 3000);
}

// The byte sets the paths take by their bytes hold, by the code point
// table (not the byte tables the compiler proves them against), only the
// classes the paths take them for, and each holds the code points it is
// written for.
TEST(LineBreakerShortcuts, ByteSetsHoldTheClassesThePathsTakeThemFor) {
  namespace line_break = brenlow::unicode::line_break;
  using C = LineBreakClass;
  struct Set {
    const char* name;
    bool (*contains)(const unsigned char*);
    std::vector<C> classes;
    std::vector<char32_t> members;
    std::size_t size;  // code points
  };
  const Set sets[] = {
      {"quiet ASCII",
       line_break::contains<line_break::kQuietAscii>,
       {C::AL, C::NU},
       {U'0', U'z'},
       62},
      {"ASCII letters", line_break::contains<line_break::kAsciiLetters>, {C::AL}, {U'A', U'z'}, 52},
      {"letter leads",
       line_break::contains<line_break::kLetterLeads>,
       {C::AL},
       {0xC0, 0x57F},
       15 * 64},
      {"Latin Extended Additional",
       line_break::contains<line_break::kExtendedLetters>,
       {C::AL},
       {0x1E00, 0x1EFF},
       256},
      {"curly quotes",
       line_break::contains<line_break::kCurlyQuotes>,
       {C::QU},
       {0x2018, 0x201D},
       4},
      {"Devanagari letters",
       line_break::contains<line_break::kDevanagariLetters>,
       {C::AL, C::CM},
       {0x0900, 0x0963},
       0x64},
      {"Devanagari word starts",
       line_break::contains<line_break::kDevanagariWordStarts>,
       {C::AL},
       {0x0904, 0x0961},
       0x36 + 10},
      {"Arabic letters",
       line_break::contains<line_break::kArabicLetters>,
       {C::AL, C::CM},
       {0x0620, 0x06BF},
       0x40 + 0x52},
      {"Arabic word starts",
       line_break::contains<line_break::kArabicWordStarts>,
       {C::AL},
       {0x0620, 0x06BF},
       0x2B + 0x40},
      {"Hebrew letters",
       line_break::contains<line_break::kHebrewLetters>,
       {C::HL},
       {0x05D0, 0x05EA},
       27}};
  for (const Set& set : sets) {
    std::size_t size = 0;
    for (char32_t cp = 0; cp < 0x10000; ++cp) {
      if (cp >= 0xD800 && cp <= 0xDFFF) continue;
      std::string text;
      brenlow::test::append_utf8(text, cp);
      text.resize(4, '\0');
      const bool in = set.contains(reinterpret_cast<const unsigned char*>(text.data()));
      const bool member =
          std::find(set.members.begin(), set.members.end(), cp) != set.members.end();
      if (member) {
        EXPECT_TRUE(in) << set.name << " " << std::hex << static_cast<std::uint32_t>(cp);
      }
      if (!in) continue;
      ++size;
      const C c = brenlow::unicode::line_break_class(cp);
      EXPECT_NE(std::find(set.classes.begin(), set.classes.end(), c), set.classes.end())
          << set.name << " " << std::hex << static_cast<std::uint32_t>(cp);
    }
    EXPECT_EQ(size, set.size) << set.name;
  }
}

// A break between PR or PO and an opening bracket stands unless a digit
// follows the bracket and the marks attached to it (LB25), which the breaker
// looks ahead for; and texts that switch between the paths for letters of
// two and three bytes, runs of the alphabets (Latin with diacritics, Greek,
// Cyrillic, Armenian, Latin Extended Additional), of Arabic, Hebrew (HL)
// and Devanagari across 16-byte blocks, with marks, CJK text and ASCII;
// Devanagari, Hebrew and Arabic words with spaces before letters, marks
// and dandas.
std::vector<std::string> look_ahead_and_switch_texts() {
  std::vector<std::string> texts = {"$(1",
                                    "$(a",
                                    "$(",
                                    "$(\u0301",
                                    "$(\u0301\u03011",
                                    "$(\u0301\u0301a",
                                    "$(\u200D1",
                                    "$(\u200D\u0301x",
                                    "%(1)",
                                    "%\uFF081",
                                    "$\uFF08\u3042",
                                    "\u20AC(2)",
                                    "\u00A5[1]",
                                    "100$(1) $(a) $ (1)",
                                    "a $( 1",
                                    "\u05D0\u05D1-\u05D2 \u05D3",
                                    "\u05D0\u0430\u05D1\u0431",
                                    "\u0939\u093F\u0430\u0431 \u3042\u3044",
                                    "\u0441\u043B\u043E\u0432\u043E\u200D\u0441",
                                    "\u0430\u200D1",
                                    "\u3042\u200D\u3044",
                                    "\u3042\u0301\u3044",
                                    "\u3042a\u3044",
                                    "\u3042 \u3044\u3001\u300C\u30FC\u300D"};
  const std::vector<std::string> pieces = {
      "$",
      "(",
      "\uFF08",
      "1",
      "\u0301",
      "\u200D",
      "a",
      " ",
      "\u0430",
      "\u05D0",
      "\u3042",
      "\u0E01",
      "-",
      "\uD55C",
      "\U0001F600",
      "M\u00FCller",
      "\u03B5\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC",
      "\u0416\u0416\u0416\u0416\u0416\u0416\u0416\u0416\u0416",
      "\u0556",
      "\u05D0\u0301",
      "\u00AB",
      "\u02C8",
      "\u0939\u093F\u0928\u094D\u0926\u0940\u0939\u093F\u0928\u094D\u0926\u0940",
      "\u0915\u093F\u0938\u0940 \u092B\u093C\u093E\u0907\u0932 \u0915\u094B \u0905 "
      "\u0916\u094B\u0932\u0928\u0947 "
      "\u092E\u0947\u0902 \u0958\u093E \u0961 \u0939\u0948",
      "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD \u05D6\u05D4 \u05D8\u05E7\u05E1\u05D8 "
      "\u05D0 \u05D1\u05D2",
      " \u05D0",
      " \u05B0",
      " \u05EA",
      "\u0627\u0644\u0639\u0631\u0628\u064A\u0629 \u0647\u064A \u0644\u063A\u0629 \u0628 "
      "\u0643\u062A\u0628\u064E \u0686\u06BF",
      " \u0620",
      " \u064A",
      " \u064B",
      " \u0670",
      " \u0680",
      " \u0904",
      " \u0939",
      " \u093E",
      " \u093A",
      " \u0957",
      " \u0962",
      " \u0964",
      "\u0964",
      "\u0963",
      "\u0966",
      "\u0900",
      "\u0627\u0644\u0639\u0631\u0628\u064A\u0629\u0627\u0644\u0639\u0631\u0628\u064A\u0629",
      "\u060C",
      "\u0660",
      "\u066D",
      "\u06CC",
      "\u05E9\u05DC\u05D5\u05DD\u05E2\u05D5\u05DC\u05DD\u05E9\u05DC\u05D5\u05DD",
      "\u05EA",
      "\u05EB",
      "\u05F0",
      "\u05BE",
      "\u200F",
      "Kh\u00F4ng th\u1EC3 m\u1EDF t\u1EC7p",
      "\u1EA0",
      "\u1EF9",
      "\u1DFF",
      "\u1F00",
      "\u1100"};
  for (std::string& text : random_texts(pieces, 2000, 10))
    texts.push_back(std::move(text));
  return texts;
}

std::vector<std::string> all_texts() {
  std::vector<std::string> texts = edge_texts();
  for (std::string& text : prose_texts())
    texts.push_back(std::move(text));
  for (std::string& text : look_ahead_and_switch_texts())
    texts.push_back(std::move(text));
  return texts;
}

// The texts for the calls in a row: all the above and the long ones.
std::vector<std::string> texts_for_calls_in_a_row() {
  std::vector<std::string> texts = all_texts();
  for (std::string& text : long_prose_texts())
    texts.push_back(std::move(text));
  return texts;
}

TEST(LineBreakerShortcuts, AgreeWithTheReferenceModel) {
  for (const std::string& text : all_texts()) {
    ASSERT_EQ(fast_line_breaks(text), brenlow::reference::line_breaks(text)) << text;
  }
}

// next_beyond(limit) gives the first opportunity beyond `limit` and moves
// `last` to the last one at or before it, for every limit.
TEST(LineBreakerShortcuts, NextBeyondSkipsToTheFirstOpportunityPastTheLimit) {
  for (const std::string& text : all_texts()) {
    ASSERT_TRUE(
        brenlow::reference::next_beyond_agrees_at_every_limit(text, fast_line_breaks(text)));
  }
}

// Calls one after the other with a limit that moves on, as the line filler
// makes them: each gives the first opportunity beyond its limit and moves
// `last` to the last one within it, whatever the paths were in the middle of
// when the call before stopped.
TEST(LineBreakerShortcuts, NextBeyondCallsInARowFollowTheOpportunities) {
  for (const std::string& text : texts_for_calls_in_a_row()) {
    const auto all = fast_line_breaks(text);
    ASSERT_EQ(all, brenlow::reference::line_breaks(text)) << text;
    for (const std::size_t width : {1u, 2u, 3u, 5u, 8u, 13u, 40u, 80u, 700u}) {
      LineBreaker breaker(text);
      std::size_t start = 0;
      std::size_t next = 0;  // the first opportunity not yet passed
      for (;;) {
        const std::size_t limit = start + width;
        std::size_t last = SIZE_MAX;
        BreakOpportunity beyond{};
        const bool got = breaker.next_beyond(limit, last, beyond);
        std::size_t expected_last = SIZE_MAX;
        while (next < all.size() && all[next].offset <= limit)
          expected_last = all[next++].offset;
        ASSERT_EQ(last, expected_last) << text << " width " << width << " limit " << limit;
        ASSERT_EQ(got, next < all.size()) << text << " width " << width << " limit " << limit;
        if (!got) break;
        ASSERT_EQ(beyond.offset, all[next].offset) << text << " width " << width;
        ASSERT_EQ(beyond.mandatory, all[next].mandatory) << text << " width " << width;
        ++next;
        start = beyond.offset;
      }
    }
  }
}

}  // namespace
