// The line-break classes read straight from UTF-8 bytes are the classes of
// the code points those bytes encode, for every scalar value.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "unicode/data/line_break_by_bytes.h"
#include "unicode/data/properties.h"
#include "unicode/line_break/fast/alphabet_runs.h"
#include "unicode/line_break/fast/ascii_prose.h"
#include "unicode/line_break/fast/devanagari_words.h"
#include "utf8_encode.h"

namespace {

using brenlow::unicode::line_break_class;
using brenlow::unicode::line_break_class_at;

TEST(LineBreakByBytes, GivesTheClassAndLengthOfEveryScalarValue) {
  for (char32_t cp = 0; cp < 0x110000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::string bytes;
    brenlow::test::append_utf8(bytes, cp);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto at = line_break_class_at(p);
    ASSERT_EQ(at.c, line_break_class(cp)) << std::hex << static_cast<std::uint32_t>(cp);
    ASSERT_EQ(at.length, static_cast<int>(bytes.size()))
        << std::hex << static_cast<std::uint32_t>(cp);
  }
}

// The alphabet runs skip two-byte sequences by their lead byte alone: every
// code point of those leads must be a letter (AL) or a mark (CM), and the
// vector test must say what is_alphabet_byte() says of every byte, wherever
// it falls in a block.
TEST(LineBreakByBytes, AlphabetLeadsHoldOnlyLettersAndMarks) {
  int leads = 0;
  for (int lead = 0xC2; lead < 0xE0; ++lead) {
    if (!brenlow::unicode::line_break::is_alphabet_lead(static_cast<unsigned char>(lead))) continue;
    ++leads;
    for (int second = 0x80; second < 0xC0; ++second) {
      const char32_t cp = static_cast<char32_t>((lead & 0x1F) << 6 | (second & 0x3F));
      const auto c = line_break_class(cp);
      EXPECT_TRUE(c == brenlow::unicode::LineBreakClass::AL ||
                  c == brenlow::unicode::LineBreakClass::CM)
          << std::hex << static_cast<std::uint32_t>(cp);
    }
  }
  EXPECT_EQ(leads, 8 + 1 + 8);
  // The three-byte letters they take with them: Latin Extended Additional.
  for (char32_t cp = 0x1E00; cp <= 0x1EFF; ++cp)
    EXPECT_EQ(line_break_class(cp), brenlow::unicode::LineBreakClass::AL)
        << std::hex << static_cast<std::uint32_t>(cp);
}

// The prose chunks take the letters of these leads for ASCII letters: every
// code point of them must be AL.
TEST(LineBreakByBytes, ProseLetterLeadsHoldOnlyLetters) {
  int leads = 0;
  for (int lead = 0xC2; lead < 0xE0; ++lead) {
    if (!brenlow::unicode::prose::is_letter_lead(static_cast<unsigned char>(lead))) continue;
    ++leads;
    for (int second = 0x80; second < 0xC0; ++second) {
      const char32_t cp = static_cast<char32_t>((lead & 0x1F) << 6 | (second & 0x3F));
      EXPECT_EQ(line_break_class(cp), brenlow::unicode::LineBreakClass::AL)
          << std::hex << static_cast<std::uint32_t>(cp);
    }
  }
  EXPECT_EQ(leads, 8 + 4 + 3);
}

TEST(LineBreakByBytes, AlphabetRunsStopAtTheFirstOtherByte) {
  using brenlow::unicode::line_break::is_alphabet_byte;
  using brenlow::unicode::line_break::skip_alphabet_run;
  for (int byte = 0; byte < 256; ++byte) {
    for (int at = 0; at < 40; ++at) {
      std::string text(40, 'a');
      text[at] = static_cast<char>(byte);
      const auto* p = reinterpret_cast<const unsigned char*>(text.data());
      const unsigned char* const stop = skip_alphabet_run(p, p + text.size());
      const auto expected = is_alphabet_byte(static_cast<unsigned char>(byte))
                                ? text.size()
                                : static_cast<std::size_t>(at);
      ASSERT_EQ(static_cast<std::size_t>(stop - p), expected) << "byte " << byte << " at " << at;
    }
  }
}

// The ranges that the letter runs of Arabic and Devanagari take by their
// bytes hold only letters (AL) and marks (CM), and Hebrew's only letters of
// class HL; the code points just outside them do not.
TEST(LineBreakByBytes, LetterRunsHoldOnlyTheirLettersAndMarks) {
  struct Range {
    char32_t first, last;
  };
  for (const Range range : {Range{0x0620, 0x065F}, Range{0x066E, 0x06BF}, Range{0x0900, 0x0963}}) {
    for (char32_t cp = range.first; cp <= range.last; ++cp) {
      const auto c = line_break_class(cp);
      EXPECT_TRUE(c == brenlow::unicode::LineBreakClass::AL ||
                  c == brenlow::unicode::LineBreakClass::CM)
          << std::hex << static_cast<std::uint32_t>(cp);
    }
  }
  for (const char32_t outside : {U'\u060C', U'\u061F', U'\u0660', U'\u066A', U'\u0964', U'\u0966'})
    EXPECT_NE(line_break_class(outside), brenlow::unicode::LineBreakClass::AL);
  // Hebrew's run takes letters of class HL only.
  for (char32_t cp = 0x05D0; cp <= 0x05EA; ++cp)
    EXPECT_EQ(line_break_class(cp), brenlow::unicode::LineBreakClass::HL)
        << std::hex << static_cast<std::uint32_t>(cp);
  EXPECT_NE(line_break_class(U'\u05EB'), brenlow::unicode::LineBreakClass::HL);
}

// The letters after a space that the Devanagari words take as the start of
// the next word are all AL, among every code point of E0's three bytes; and
// the first and last of each range are among them.
TEST(LineBreakByBytes, DevanagariWordStartsAreLetters) {
  using brenlow::unicode::line_break::is_devanagari_word_start;
  for (char32_t cp = 0x0800; cp < 0x1000; ++cp) {
    std::string bytes;
    brenlow::test::append_utf8(bytes, cp);
    if (is_devanagari_word_start(reinterpret_cast<const unsigned char*>(bytes.data()))) {
      EXPECT_EQ(line_break_class(cp), brenlow::unicode::LineBreakClass::AL)
          << std::hex << static_cast<std::uint32_t>(cp);
    }
  }
  for (const char* start : {"\u0904", "\u0939", "\u0958", "\u0961"})
    EXPECT_TRUE(is_devanagari_word_start(reinterpret_cast<const unsigned char*>(start))) << start;
}

// The blocks of Devanagari words take a space, at any byte of a block, just
// when a word start follows it, and go on after it.
TEST(LineBreakByBytes, DevanagariWordsTakeASpaceBeforeAWordStartOnly) {
  using brenlow::unicode::line_break::devanagari_words;
  using brenlow::unicode::line_break::is_devanagari_word_start;
  for (char32_t after = 0x0900; after < 0x0980; ++after) {
    for (int letters = 1; letters < 8; ++letters) {
      std::string text;
      for (int i = 0; i < letters; ++i)
        brenlow::test::append_utf8(text, U'\u0915');
      const std::size_t space = text.size();
      text += ' ';
      brenlow::test::append_utf8(text, after);
      for (int i = 0; i < 12; ++i)
        brenlow::test::append_utf8(text, U'\u0915');
      const auto* p = reinterpret_cast<const unsigned char*>(text.data());
      const brenlow::unicode::line_break::Scan scan{p, p + text.size(), p + text.size()};
      const auto taken = devanagari_words(scan, p, nullptr);
      const bool starts = is_devanagari_word_start(p + space + 1);
      EXPECT_EQ(taken.next > p + space, starts) << std::hex << static_cast<std::uint32_t>(after);
      EXPECT_EQ(taken.noted, starts ? p + space + 1 : nullptr)
          << std::hex << static_cast<std::uint32_t>(after);
    }
  }
}

// A run stops at the first code point that is not one of its letters,
// whichever byte of a 16-byte block that code point starts in.
TEST(LineBreakByBytes, LetterRunsStopAtTheFirstOtherCodePoint) {
  using brenlow::unicode::line_break::skip_alphabet_run;
  using brenlow::unicode::line_break::skip_arabic_run;
  using brenlow::unicode::line_break::skip_devanagari_run;
  using brenlow::unicode::line_break::skip_hebrew_run;
  using Skip = const unsigned char* (*)(const unsigned char*, const unsigned char*);
  struct Script {
    const char* name;
    Skip skip;
    std::u32string letters;  // taken in turn
    std::u32string others;
  };
  const Script scripts[] = {{"Devanagari", skip_devanagari_run, U"\u0939\u0963\u0900\u093F",
                             U"a \u0964\u0966\u0E01\u0430\u4E00\u0627\U0001F600"},
                            {"Arabic", skip_arabic_run, U"\u0627\u064E\u0620\u065F\u066E\u06BF",
                             U"a \u060C\u061F\u0660\u066A\u066D\u06C0\u0939\u05D0\U0001F600"},
                            {"Hebrew", skip_hebrew_run, U"\u05D0\u05EA\u05E9",
                             U"a \u05BE\u05C3\u0591\u05EB\u05F0\u0627\u1EA0\U0001F600"},
                            {"Latin", skip_alphabet_run, U"a\u1EA0\u00E9\u1EF9\u1E00z\u0431",
                             U" .\u1100\u1DFF\u1F00\u2000\u0E01\u05D0\U0001F600"}};
  for (const Script& script : scripts) {
    for (const char32_t other : script.others) {
      for (int at = 0; at < 20; ++at) {
        std::string text;
        for (int i = 0; i < at; ++i)
          brenlow::test::append_utf8(text, script.letters[i % script.letters.size()]);
        const std::size_t expected = text.size();
        brenlow::test::append_utf8(text, other);
        for (int i = 0; i < 8; ++i)
          brenlow::test::append_utf8(text, script.letters[0]);
        const auto* p = reinterpret_cast<const unsigned char*>(text.data());
        ASSERT_EQ(static_cast<std::size_t>(script.skip(p, p + text.size()) - p), expected)
            << script.name << " after " << at << " letters, then U+" << std::hex
            << static_cast<std::uint32_t>(other);
      }
    }
  }
}

}  // namespace
