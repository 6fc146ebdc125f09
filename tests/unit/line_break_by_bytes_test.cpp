// The line-break classes read straight from UTF-8 bytes are the classes of
// the code points those bytes encode, for every scalar value.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "unicode/data/line_break_by_bytes.h"
#include "unicode/data/properties.h"
#include "unicode/line_break/byte_sets.h"
#include "unicode/line_break/fast/letters/script_words.h"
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

// The prose chunks take the letters of these leads for ASCII letters: every
// code point of them must be AL.
TEST(LineBreakByBytes, ProseLetterLeadsHoldOnlyLetters) {
  int leads = 0;
  for (int lead = 0xC2; lead < 0xE0; ++lead) {
    if (!brenlow::unicode::line_break::kTable<
            brenlow::unicode::line_break::kLetterLeads>[static_cast<unsigned char>(lead)])
      continue;
    ++leads;
    for (int second = 0x80; second < 0xC0; ++second) {
      const char32_t cp = static_cast<char32_t>((lead & 0x1F) << 6 | (second & 0x3F));
      EXPECT_EQ(line_break_class(cp), brenlow::unicode::LineBreakClass::AL)
          << std::hex << static_cast<std::uint32_t>(cp);
    }
  }
  EXPECT_EQ(leads, 8 + 4 + 3);
}

// The scripts whose words and spaces are taken a block at a time, with the
// class of their letters, a letter that is no word start and the range of
// code points their tests are tried on.
struct ScriptWords {
  const char* name;
  bool (*is_letter)(const unsigned char*);
  bool (*is_word_start)(const unsigned char*);
  brenlow::unicode::line_break::letters::WordsTaken (*words)(
      const brenlow::unicode::line_break::Scan&, const unsigned char*, const unsigned char*);
  brenlow::unicode::LineBreakClass letter_class;
  char32_t letter;
  char32_t first, last;
};

std::vector<ScriptWords> scripts_with_words() {
  using namespace brenlow::unicode::line_break;
  using brenlow::unicode::LineBreakClass;
  using brenlow::unicode::line_break::letters::script_words;
  return {{"Devanagari", is_letter<Devanagari>, is_word_start<Devanagari>, script_words<Devanagari>,
           LineBreakClass::AL, U'\u0915', 0x0800, 0x0FFF},
          {"Arabic", is_letter<Arabic>, is_word_start<Arabic>,
           brenlow::unicode::line_break::letters::script_words<Arabic>, LineBreakClass::AL,
           U'\u0628', 0x0080, 0x07FF},
          {"Hebrew", is_letter<Hebrew>, is_word_start<Hebrew>,
           brenlow::unicode::line_break::letters::script_words<Hebrew>, LineBreakClass::HL,
           U'\u05D0', 0x0080, 0x07FF}};
}

std::string utf8_of(char32_t cp) {
  std::string bytes;
  brenlow::test::append_utf8(bytes, cp);
  return bytes;
}

// What the scripts' runs take are letters of the state's class and marks
// (CM, which keep the state), and their word starts letters of the state's
// class among them, of all the code points of their lengths; the code
// points just outside their ranges are not taken.
TEST(LineBreakByBytes, ScriptRunsTakeLettersAndMarksOnly) {
  using brenlow::unicode::LineBreakClass;
  for (const ScriptWords& script : scripts_with_words()) {
    for (char32_t cp = script.first; cp <= script.last; ++cp) {
      const std::string bytes = utf8_of(cp);
      const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
      const auto c = line_break_class(cp);
      if (script.is_letter(p)) {
        EXPECT_TRUE(c == script.letter_class || c == LineBreakClass::CM)
            << script.name << " " << std::hex << static_cast<std::uint32_t>(cp);
      }
      if (script.is_word_start(p)) {
        EXPECT_EQ(c, script.letter_class)
            << script.name << " " << std::hex << static_cast<std::uint32_t>(cp);
        EXPECT_TRUE(script.is_letter(p))
            << script.name << " " << std::hex << static_cast<std::uint32_t>(cp);
      }
    }
  }
  using namespace brenlow::unicode::line_break;
  using brenlow::unicode::line_break::letters::script_words;
  for (const char32_t outside : {U'\u060C', U'\u061F', U'\u0660', U'\u066A', U'\u066D', U'\u06C0'})
    EXPECT_FALSE(
        is_letter<Arabic>(reinterpret_cast<const unsigned char*>(utf8_of(outside).data())));
  for (const char32_t outside : {U'\u0964', U'\u0966', U'\u08FF', U'\u0980'})
    EXPECT_FALSE(
        is_letter<Devanagari>(reinterpret_cast<const unsigned char*>(utf8_of(outside).data())));
  for (const char32_t outside : {U'\u05CF', U'\u05EB', U'\u05BE'})
    EXPECT_FALSE(
        is_letter<Hebrew>(reinterpret_cast<const unsigned char*>(utf8_of(outside).data())));
}

// The blocks take a code point just when it is one of the run's, and a
// space or a line feed just when a word start follows it, at any byte of a
// block, noting the break before the word start, or giving it as the first
// beyond the limit (mandatory after a line feed) when the limit lies
// before it.
TEST(LineBreakByBytes, ScriptWordsTakeWhatTheTestsSay) {
  for (const ScriptWords& script : scripts_with_words()) {
    for (char32_t cp = script.first; cp <= script.last; ++cp) {
      const std::string bytes = utf8_of(cp);
      const auto* cp_bytes = reinterpret_cast<const unsigned char*>(bytes.data());
      for (int letters = 1; letters < 8; ++letters) {
        for (const char* gap : {"", " ", "\n"}) {
          std::string text;
          for (int i = 0; i < letters; ++i)
            brenlow::test::append_utf8(text, script.letter);
          const std::size_t at = text.size();
          text += gap;
          text += bytes;
          for (int i = 0; i < 12; ++i)
            brenlow::test::append_utf8(text, script.letter);
          const auto* p = reinterpret_cast<const unsigned char*>(text.data());
          const bool spaced = *gap != '\0';
          const bool expected =
              spaced ? script.is_word_start(cp_bytes) : script.is_letter(cp_bytes);
          const unsigned char* const start = p + at + 1;
          for (const unsigned char* stop : {p + text.size(), start}) {
            const brenlow::unicode::line_break::Scan scan{p, p + text.size(), stop};
            const auto taken = script.words(scan, p, nullptr);
            const bool beyond = stop == start && spaced && expected;
            ASSERT_EQ(taken.next > p + at, expected)
                << script.name << " " << std::hex << static_cast<std::uint32_t>(cp) << " gap '"
                << gap << "' after " << letters;
            ASSERT_EQ(taken.noted, spaced && expected && !beyond ? start : nullptr)
                << script.name << " " << std::hex << static_cast<std::uint32_t>(cp);
            ASSERT_EQ(taken.beyond, beyond ? start : nullptr)
                << script.name << " " << std::hex << static_cast<std::uint32_t>(cp);
            ASSERT_EQ(taken.mandatory, beyond && *gap == '\n')
                << script.name << " " << std::hex << static_cast<std::uint32_t>(cp);
          }
        }
      }
    }
  }
}

// The first and last word starts of each range are taken as such.
TEST(LineBreakByBytes, WordStartsReachTheEndsOfTheirRanges) {
  using namespace brenlow::unicode::line_break;
  using brenlow::unicode::line_break::letters::script_words;
  for (const char32_t cp : {U'\u0904', U'\u0939', U'\u0958', U'\u0961'})
    EXPECT_TRUE(
        is_word_start<Devanagari>(reinterpret_cast<const unsigned char*>(utf8_of(cp).data())));
  for (const char32_t cp : {U'\u0620', U'\u064A', U'\u0680', U'\u06BF'})
    EXPECT_TRUE(is_word_start<Arabic>(reinterpret_cast<const unsigned char*>(utf8_of(cp).data())));
  for (const char32_t cp : {U'\u05D0', U'\u05EA'})
    EXPECT_TRUE(is_word_start<Hebrew>(reinterpret_cast<const unsigned char*>(utf8_of(cp).data())));
}

// A run stops at the first code point that is not one of its letters,
// whichever byte of a 16-byte block that code point starts in; the runs of
// the scripts with words go on over a space before a word start.
TEST(LineBreakByBytes, LetterRunsStopAtTheFirstOtherCodePoint) {
  using namespace brenlow::unicode::line_break;
  using brenlow::unicode::line_break::letters::script_words;
  using Skip = const unsigned char* (*)(const unsigned char*, const unsigned char*);
  struct Script {
    const char* name;
    Skip skip;
    bool takes_spaces;
    std::u32string letters;  // taken in turn, the first a word start
    std::u32string others;
  };
  const auto words_of = [](auto script) -> Skip {
    return [](const unsigned char* p, const unsigned char* end) {
      return script_words<decltype(script)>(Scan{p, end, end}, p, nullptr).next;
    };
  };
  const Script scripts[] = {
      {"Devanagari", words_of(Devanagari{}), true, U"\u0939\u0963\u0900\u093F",
       U"a \u0964\u0966\u0E01\u0430\u4E00\u0627\U0001F600"},
      {"Arabic", words_of(Arabic{}), true, U"\u0627\u064E\u0620\u065F\u066E\u06BF",
       U"a \u060C\u061F\u0660\u066A\u066D\u06C0\u0939\u05D0\U0001F600"},
      {"Hebrew", words_of(Hebrew{}), true, U"\u05D0\u05EA\u05E9",
       U"a \u05BE\u05C3\u0591\u05EB\u05F0\u0627\u1EA0\U0001F600"}};
  for (const Script& script : scripts) {
    for (const char32_t other : script.others) {
      for (int at = 0; at < 20; ++at) {
        std::string text;
        for (int i = 0; i < at; ++i)
          brenlow::test::append_utf8(text, script.letters[i % script.letters.size()]);
        const std::size_t before_other = text.size();
        brenlow::test::append_utf8(text, other);
        // Enough letters after it for a block to reach over it.
        for (int i = 0; i < 16; ++i)
          brenlow::test::append_utf8(text, script.letters[0]);
        const std::size_t expected =
            script.takes_spaces && other == U' ' ? text.size() : before_other;
        const auto* p = reinterpret_cast<const unsigned char*>(text.data());
        ASSERT_EQ(static_cast<std::size_t>(script.skip(p, p + text.size()) - p), expected)
            << script.name << " after " << at << " letters, then U+" << std::hex
            << static_cast<std::uint32_t>(other);
      }
    }
  }
}

}  // namespace
