// utf8::measure: the length of NUL-terminated text that is well-formed at
// every boundary of the Unicode Standard's table of well-formed byte
// sequences (Table 3-7), alone and inside ASCII runs that cross the
// block-at-a-time fast path at every alignment, and nothing read as text
// past the NUL.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "case_file.h"
#include "support/utf8.h"

namespace {

using brenlow::test::escape_bytes;

using brenlow::utf8::measure;

// `text` (without a NUL of its own) is well-formed: measured whole.
bool is_well_formed(const std::string& text) {
  const std::size_t length = measure(text.c_str());
  EXPECT_TRUE(length == text.size() || length == brenlow::utf8::kMalformed) << escape_bytes(text);
  return length == text.size();
}

// The first and last sequence of each row of the table, and around them.
// (U+0000 ends the text; NulEndsTheText below.)
const std::vector<std::string> kWellFormed = {
    "\x01",
    "\x7F",  // 01..7F
    "\xC2\x80",
    "\xDF\xBF",  // C2..DF 80..BF
    "\xE0\xA0\x80",
    "\xE0\xBF\xBF",  // E0 A0..BF 80..BF
    "\xE1\x80\x80",
    "\xEC\xBF\xBF",  // E1..EC 80..BF 80..BF
    "\xED\x80\x80",
    "\xED\x9F\xBF",  // ED 80..9F 80..BF
    "\xEE\x80\x80",
    "\xEF\xBF\xBF",  // EE..EF 80..BF 80..BF
    "\xF0\x90\x80\x80",
    "\xF0\xBF\xBF\xBF",  // F0 90..BF 80..BF 80..BF
    "\xF1\x80\x80\x80",
    "\xF3\xBF\xBF\xBF",  // F1..F3 80..BF 80..BF 80..BF
    "\xF4\x80\x80\x80",
    "\xF4\x8F\xBF\xBF",  // F4 80..8F 80..BF 80..BF
};

// Each one byte past a boundary of the table.
const std::vector<std::string> kMalformed = {
    // Continuation bytes without a lead.
    "\x80",
    "\xBF",
    // Leads that only make overlong forms, and bytes that are never a lead.
    "\xC0\x80",
    "\xC0\xAF",
    "\xC1\xBF",
    "\xF5\x80\x80\x80",
    "\xF7\xBF\xBF\xBF",
    "\xF8\x88\x80\x80\x80",
    "\xFC\x84\x80\x80\x80\x80",
    "\xFE",
    "\xFF",
    // Second byte below or above its range.
    "\xC2\x7F",
    "\xC2\xC0",
    "\xDF\x7F",
    "\xDF\xC0",
    "\xE0\x9F\xBF",  // overlong
    "\xE0\xC0\x80",
    "\xE1\x7F\x80",
    "\xE1\xC0\x80",
    "\xEC\x7F\x80",
    "\xEC\xC0\x80",
    "\xED\x7F\x80",
    "\xED\xA0\x80",  // U+D800, a surrogate
    "\xED\xBF\xBF",  // U+DFFF
    "\xEE\x7F\x80",
    "\xEF\xC0\x80",
    "\xF0\x8F\xBF\xBF",  // overlong
    "\xF0\xC0\x80\x80",
    "\xF1\x7F\x80\x80",
    "\xF1\xC0\x80\x80",
    "\xF3\x7F\x80\x80",
    "\xF3\xC0\x80\x80",
    "\xF4\x7F\x80\x80",
    "\xF4\x90\x80\x80",  // U+110000
    // Third and fourth byte outside 80..BF.
    "\xE1\x80\x7F",
    "\xE1\x80\xC0",
    "\xE0\xA0\x7F",
    "\xED\x80\xC0",
    "\xF1\x80\x7F\x80",
    "\xF1\x80\xC0\x80",
    "\xF1\x80\x80\x7F",
    "\xF1\x80\x80\xC0",
    "\xF4\x8F\xBF\xC0",
    // A surrogate pair encoded as two sequences.
    "\xED\xA0\xBD\xED\xB8\x80",
};

TEST(Utf8, EmptyTextIsWellFormed) {
  EXPECT_TRUE(is_well_formed(""));
}

TEST(Utf8, BoundariesOfTheTableAloneAndAmidText) {
  const std::string contexts[][2] = {
      {"", ""}, {"a", "a"}, {"\u00E9", "\u65E5"}, {"\U0001F600", ""}};
  for (const auto& [before, after] : contexts) {
    for (const std::string& s : kWellFormed) {
      const std::string text = before + s + after;
      EXPECT_TRUE(is_well_formed(text)) << escape_bytes(text);
    }
    for (const std::string& s : kMalformed) {
      const std::string text = before + s + after;
      EXPECT_FALSE(is_well_formed(text)) << escape_bytes(text);
    }
  }
}

// Every proper prefix of a multi-byte sequence is malformed, at the end of
// the text and before ASCII or another sequence.
TEST(Utf8, TruncatedSequences) {
  for (const std::string& s : kWellFormed) {
    for (std::size_t length = 1; length < s.size(); ++length) {
      const std::string prefix = s.substr(0, length);
      for (const char* after : {"", "a", "\xC3\xA9", "\xE6\x97\xA5"}) {
        const std::string text = "ab" + prefix + after;
        EXPECT_FALSE(is_well_formed(text)) << escape_bytes(text);
      }
    }
  }
}

// A sequence at each position of an ASCII run, so that it falls in every
// byte of an eight-byte word, at word ends and in the tail after the last
// whole word.
TEST(Utf8, SequencesInsideAsciiRuns) {
  for (std::size_t run = 0; run <= 40; ++run) {
    for (std::size_t at = 0; at <= run; ++at) {
      const std::string head(at, 'x');
      const std::string tail(run - at, 'y');
      for (const std::string& s : kWellFormed) {
        const std::string text = head + s + tail;
        EXPECT_TRUE(is_well_formed(text)) << "at " << at << ": " << escape_bytes(text);
      }
      for (const char* s : {"\x80", "\xFF", "\xC3", "\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
        const std::string text = head + s + tail;
        EXPECT_FALSE(is_well_formed(text)) << "at " << at << ": " << escape_bytes(text);
      }
    }
  }
}

TEST(Utf8, LongTexts) {
  const std::string ascii(100000, 'a');
  EXPECT_TRUE(is_well_formed(ascii));
  EXPECT_FALSE(is_well_formed(ascii + "\x80"));
  EXPECT_FALSE(is_well_formed("\x80" + ascii));
  std::string mixed;
  for (int i = 0; i < 5000; ++i)
    mixed += "word \u00E9\u65E5\U0001F600 ";
  EXPECT_TRUE(is_well_formed(mixed));
  EXPECT_FALSE(is_well_formed(mixed + "\xE6\x97"));
}

// The text ends at its first NUL: what follows is not read as text, and a
// NUL inside a sequence leaves it truncated.
TEST(Utf8, NulEndsTheText) {
  struct Case {
    std::string bytes;  // followed by a NUL of the string's own
    std::size_t length;
  };
  const Case cases[] = {
      {"", 0},
      {std::string("ab\0\xFF", 4), 2},
      {std::string("\xE6\x97\xA5\0\x80\x80", 6), 3},
      {std::string(40, 'a') + std::string("\0\xC3", 2), 40},
      {std::string("\xC3\0\xA9", 3), brenlow::utf8::kMalformed},
      {std::string("\xE6\x97\0\xA5", 4), brenlow::utf8::kMalformed},
      {std::string("\xF0\x9F\x98\0", 4), brenlow::utf8::kMalformed},
  };
  for (const Case& c : cases)
    EXPECT_EQ(measure(c.bytes.c_str()), c.length) << escape_bytes(c.bytes);
}

// The blocks are aligned in memory, so the text starts at every offset of
// a block, and the NUL, a sequence and a malformed byte fall at every
// position of the blocks that follow.
TEST(Utf8, EveryAlignmentOfTextAndNul) {
  constexpr std::size_t kSpan = 100;
  alignas(64) char buffer[64 + kSpan + 8];
  for (std::size_t start = 0; start < 64; ++start) {
    for (std::size_t at = 0; at < kSpan; ++at) {
      char* const text = buffer + start;
      std::memset(buffer, 'x', sizeof buffer);
      text[at] = '\0';
      EXPECT_EQ(measure(text), at) << "start " << start << ", NUL at " << at;
      std::memcpy(text + at, "\xC3\xA9", 3);  // with the NUL after it
      EXPECT_EQ(measure(text), at + 2) << "start " << start << ", sequence at " << at;
      std::memcpy(text + at, "\xC3z", 3);
      EXPECT_EQ(measure(text), brenlow::utf8::kMalformed)
          << "start " << start << ", malformed at " << at;
    }
  }
}

}  // namespace
