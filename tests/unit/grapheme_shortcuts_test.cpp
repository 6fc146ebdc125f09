// The shortcuts of the grapheme breaker, the splitter and trimming give what
// the rules give: the facts about the Unicode data they rest on, checked
// against the tables, and the services against the reference model on texts
// built to cross each shortcut's edges.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "case_file.h"
#include "fast_services.h"
#include "random_texts.h"
#include "reference_model.h"
#include "reference_wrap.h"
#include "unicode/data/properties.h"
#include "unicode/grapheme/fast/ascii_pairs.h"
#include "utf8_encode.h"

namespace {

using brenlow::reference::fast_split_between_clusters;
using brenlow::test::escape_bytes;
using brenlow::unicode::GraphemeClass;

// `count` texts of 1..`most` pieces each, the same on every run.
std::vector<std::string> random_texts(const std::vector<std::string>& pieces, int count,
                                      std::uint32_t most) {
  return brenlow::test::random_texts(pieces, count, most, 2024);
}

// Pieces at the edges of the grapheme shortcuts: ASCII letters, controls,
// CR and LF apart and together (settled by the bytes); code points of one,
// two, three and four bytes of class Other; Extend, SpacingMark and ZWJ
// after ASCII and after letters (the look back steps over them), runs of
// marks longer than the narrow widths (no boundary before the limit);
// Prepend of two, three and four bytes, also before a control; Hangul
// syllables and jamo (GB6-GB8); pictographs with Extend and ZWJ (GB11) and
// regional indicators (GB12/GB13), where the look back gives up; Thai and
// Devanagari clusters, as in the corpus.
std::vector<std::string> grapheme_pieces() {
  return {"a",
          "Zq",
          " ",
          "\r",
          "\n",
          "\r\n",
          "\t",
          "\x01",
          "\x7F",
          "\u00E9",
          "\u00AD",
          "\u0085",
          "\u4E00",
          "\U00020000",
          "\u0301",
          "\u0301\u0302\u0303\u0304\u0305\u0306\u0307\u0308\u0309",
          "\u0903",
          "\u200D",
          "\U000E0020",
          "\u0600",
          "\u0D4E",
          "\U000110BD",
          "\u1100",
          "\u1161",
          "\u11A8",
          "\uAC00",
          "\uAC01",
          "\u1100\u1161\u11A8",
          "\u00A9",
          "\U0001F469",
          "\U0001F3FD",
          "\U0001F469\u200D\U0001F4BB",
          "\U0001F469\u0301\u200D\U0001F4BB",
          "\U0001F1E6",
          "\U0001F1EF\U0001F1F5",
          "\u0E01",
          "\u0E01\u0E31\u0E48",
          "\u0E01\u0E33",
          "\u0E40\u0E01",
          "\u0915\u094D\u0937\u093F",
          "\u0939\u093F\u0928\u094D\u0926\u0940"};
}

TEST(GraphemeShortcuts, AsciiHasTheClassesTheShortcutsAssume) {
  for (unsigned byte = 0; byte < 0x80; ++byte) {
    ASSERT_EQ(
        brenlow::unicode::grapheme_class(byte),
        brenlow::unicode::grapheme_fast::ascii_grapheme_class(static_cast<unsigned char>(byte)))
        << byte;
  }
}

TEST(GraphemeShortcuts, BreakerAgreesWithTheReferenceModel) {
  for (const std::string& text : random_texts(grapheme_pieces(), 3000, 16)) {
    ASSERT_EQ(brenlow::reference::fast_grapheme_ends(text), brenlow::reference::grapheme_ends(text))
        << escape_bytes(text);
  }
}

// Every width from 0 to beyond the text: the look back starts at every
// offset, inside code points too, and meets every pair.
TEST(GraphemeShortcuts, SplitterAgreesWithTheReferenceModel) {
  for (const std::string& text : random_texts(grapheme_pieces(), 1500, 12)) {
    for (std::size_t width = 0; width <= text.size(); ++width) {
      ASSERT_EQ(fast_split_between_clusters(text, width),
                brenlow::reference::split_between_clusters(text, width))
          << escape_bytes(text) << " at " << width;
    }
  }
}

// Long runs that only walking settles: regional indicators, pictographs
// joined by ZWJ, marks on one letter; between and after letters.
TEST(GraphemeShortcuts, SplitterAgreesOnLongRunsThatNeedWalking) {
  std::string flags;
  std::string chain = "\U0001F469";
  std::string marks = "e";
  for (int i = 0; i < 25; ++i) {
    flags += "\U0001F1E6";
    chain += "\u200D\U0001F469";
    marks += "\u0301";
  }
  for (const std::string& run : {flags, chain, marks}) {
    for (const std::string& text : {run, "ab" + run, run + "cd", "x" + run + "y" + run}) {
      for (std::size_t width = 0; width <= text.size(); ++width) {
        ASSERT_EQ(fast_split_between_clusters(text, width),
                  brenlow::reference::split_between_clusters(text, width))
            << escape_bytes(text) << " at " << width;
      }
    }
  }
}

// White space of one, two and three bytes, and characters that share a
// lead byte with them or differ from them in the last byte only, of every
// length.
std::vector<std::string> trim_pieces() {
  return {" ",          "\t",         "\n",     "\r",     "\x0B",   "\x0C",   "\u0085",
          "\u00A0",     "\u1680",     "\u2000", "\u200A", "\u2028", "\u2029", "\u202F",
          "\u205F",     "\u3000",     "a",      "\x08",   "\x0E",   "!",      "\u0084",
          "\u00A1",     "\u00C2",     "\u0100", "\u1681", "\u1E80", "\u200B", "\u2030",
          "\u205E",     "\u2060",     "\u3001", "\u3042", "\u0E01", "\uFEFF", "\U00010020",
          "\U00020000", "\U000E0020", "\u00E9"};
}

TEST(TrimShortcuts, AgreeWithTheReferenceModel) {
  for (const std::string& text : random_texts(trim_pieces(), 6000, 8)) {
    const brenlow::reference::Kept model =
        brenlow::reference::kept_by(text, brenlow::reference::trim_white_space(text));
    ASSERT_EQ(brenlow::reference::fast_trim(text), model) << escape_bytes(text);
  }
}

}  // namespace
