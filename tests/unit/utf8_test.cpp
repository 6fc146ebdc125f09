// utf8::measure: the length of NUL-terminated text that is well-formed at
// every boundary of the Unicode Standard's table of well-formed byte
// sequences (Table 3-7), alone and inside ASCII runs that cross the
// block-at-a-time fast paths at every alignment, and nothing read as text
// past the NUL. Every path is tested: measure() itself, the scalar path and
// (on processors that have it) the AVX2 path. The AVX2 path's lookup tables
// are proven against the rules for every pair of bytes, and the path is
// compared with the scalar one on every pair of bytes, every lead with
// every second byte, at every place of a block, and on random text.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "case_file.h"
#include "support/utf8.h"
#include "support/utf8_lookup_tables.h"
#include "support/utf8_scalar.h"
#if defined(BRENLOW_UTF8_AVX2)
#include "support/cpu_features.h"
#include "support/utf8_avx2.h"
#endif

namespace {

using brenlow::test::escape_bytes;

using Measure = std::size_t (*)(const char*) noexcept;

// The AVX2 path, when the build has it and the processor too; else null.
Measure avx2_path() {
#if defined(BRENLOW_UTF8_AVX2)
  if (brenlow::cpu::has_avx2()) return brenlow::utf8::measure_avx2;
#endif
  return nullptr;
}

struct Path {
  const char* name;
  Measure measure;
};

void PrintTo(const Path& path, std::ostream* out) {
  *out << path.name;
}

std::vector<Path> paths() {
  std::vector<Path> all = {{"measure", brenlow::utf8::measure},
                           {"scalar", brenlow::utf8::measure_scalar}};
  if (const Measure avx2 = avx2_path()) all.push_back({"avx2", avx2});
  return all;
}

class Utf8 : public testing::TestWithParam<Path> {
 protected:
  std::size_t measure(const char* text) const { return GetParam().measure(text); }

  // `text` (without a NUL of its own) is well-formed: measured whole.
  bool is_well_formed(const std::string& text) const {
    const std::size_t length = measure(text.c_str());
    EXPECT_TRUE(length == text.size() || length == brenlow::utf8::kMalformed) << escape_bytes(text);
    return length == text.size();
  }
};

INSTANTIATE_TEST_SUITE_P(Paths, Utf8, testing::ValuesIn(paths()),
                         [](const testing::TestParamInfo<Path>& path) {
                           return std::string(path.param.name);
                         });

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

TEST_P(Utf8, EmptyTextIsWellFormed) {
  EXPECT_TRUE(is_well_formed(""));
}

TEST_P(Utf8, BoundariesOfTheTableAloneAndAmidText) {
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
TEST_P(Utf8, TruncatedSequences) {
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
TEST_P(Utf8, SequencesInsideAsciiRuns) {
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

TEST_P(Utf8, LongTexts) {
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
TEST_P(Utf8, NulEndsTheText) {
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
TEST_P(Utf8, EveryAlignmentOfTextAndNul) {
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

// Room for texts at every alignment: a 64-byte aligned buffer that the
// tests write texts into, each ending in a NUL; the bytes after the NUL are
// left as they are, 0x80 at first (malformed as text) and then whatever
// earlier texts left there.
struct alignas(64) Buffer {
  char bytes[512];
  Buffer() { std::memset(bytes, 0x80, sizeof bytes); }
};

// Writes texts piece by piece into a buffer, from `offset`.
class Writer {
 public:
  Writer(Buffer& buffer, std::size_t offset) : start_(buffer.bytes + offset), end_(start_) {}
  Writer& repeat(char c, std::size_t count) {
    std::memset(end_, c, count);
    end_ += count;
    return *this;
  }
  Writer& add(const std::string& bytes) {
    std::memcpy(end_, bytes.data(), bytes.size());
    end_ += bytes.size();
    return *this;
  }
  Writer& add_byte(int byte) {
    *end_++ = static_cast<char>(byte);
    return *this;
  }
  // Ends the text with a NUL, and returns it.
  const char* text() {
    *end_ = '\0';
    return start_;
  }
  std::size_t size() const { return static_cast<std::size_t>(end_ - start_); }

 private:
  char* const start_;
  char* end_;
};

// Every boundary of the table, every malformed and every truncated
// sequence, at each place of the first two blocks and into the third, from
// every alignment of the text's start in a block; after ASCII or a sequence
// of each length, and with the NUL right after it, two bytes later or in a
// later block.
TEST_P(Utf8, EverySequenceAtEveryAlignment) {
  struct Piece {
    std::string bytes;
    bool well_formed;
  };
  std::vector<Piece> pieces;
  for (const std::string& s : kWellFormed) {
    pieces.push_back({s, true});
    for (std::size_t length = 1; length < s.size(); ++length)
      pieces.push_back({s.substr(0, length), false});
  }
  for (const std::string& s : kMalformed)
    pieces.push_back({s, false});
  const std::string befores[] = {"", "\u00E9", "\u65E5", "\U0001F600"};
  const std::size_t afters[] = {0, 2, 40};

  Buffer buffer;
  int failures = 0;
  for (std::size_t offset = 0; offset < 32; ++offset) {
    for (std::size_t at = 0; at <= 70; ++at) {
      for (const std::string& before : befores) {
        if (before.size() > at) continue;
        for (const Piece& piece : pieces) {
          for (const std::size_t after : afters) {
            Writer writer(buffer, offset);
            writer.repeat('x', at - before.size()).add(before).add(piece.bytes).repeat('y', after);
            const std::size_t expected =
                piece.well_formed ? writer.size() : brenlow::utf8::kMalformed;
            const char* const text = writer.text();
            if (measure(text) != expected) {
              ADD_FAILURE() << "offset " << offset << ": " << escape_bytes(text);
              if (++failures == 10) return;
            }
          }
        }
      }
    }
  }
}

// The vector code's lookup tables, against the rules: for every pair of
// bytes, the flags are raised exactly when the pair breaks the rules that
// concern a byte and the next, and kTwoContinuations exactly when both are
// continuation bytes.
TEST(Utf8LookupTables, EveryPairRaisesTheFlagsOfTheRules) {
  namespace lookup = brenlow::utf8::lookup;
  const auto is_continuation = [](int byte) { return (byte & 0xC0) == 0x80; };
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      bool breaks_rules;
      if (first < 0x80) {
        breaks_rules = is_continuation(second);  // nothing goes on after ASCII
      } else if (is_continuation(first)) {
        breaks_rules = false;  // how many may follow: kTwoContinuations
      } else {
        const brenlow::utf8::Lead lead = brenlow::utf8::kLeads[first];
        breaks_rules = lead.length == 0 || second < lead.low || second > lead.high;
      }
      const std::uint8_t flags =
          lookup::pair_flags(static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(second));
      EXPECT_EQ((flags & ~lookup::kTwoContinuations) != 0, breaks_rules)
          << std::hex << first << " " << second;
      EXPECT_EQ((flags & lookup::kTwoContinuations) != 0,
                is_continuation(first) && is_continuation(second))
          << std::hex << first << " " << second;
    }
  }
}

// The thresholds that say a byte asks for more bytes after it: every byte
// from a threshold on leads a sequence at least that long, or raises a flag
// with any byte after it; no byte below it leads one that long.
TEST(Utf8LookupTables, ThresholdsFollowTheRules) {
  namespace lookup = brenlow::utf8::lookup;
  const auto always_flagged = [](int first) {
    for (int second = 0; second < 256; ++second) {
      const std::uint8_t flags =
          lookup::pair_flags(static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(second));
      if ((flags & ~lookup::kTwoContinuations) == 0) return false;
    }
    return true;
  };
  const struct {
    std::uint8_t threshold;
    int length;
  } thresholds[] = {{lookup::kGoesOnFromLast, 2},
                    {lookup::kGoesOnFromSecondToLast, 3},
                    {lookup::kGoesOnFromThirdToLast, 4},
                    {lookup::kThreeOrMoreFrom, 3},
                    {lookup::kFourFrom, 4}};
  for (const auto& [threshold, length] : thresholds) {
    for (int byte = 0; byte < 256; ++byte) {
      const int leads = brenlow::utf8::kLeads[byte].length;
      if (byte >= threshold) {
        EXPECT_TRUE(leads >= length || always_flagged(byte)) << std::hex << byte;
      } else {
        EXPECT_LT(leads, length) << std::hex << byte;
      }
    }
  }
}

// The AVX2 path against the scalar one, on processors with AVX2.
class Utf8Avx2 : public testing::Test {
 protected:
  void SetUp() override {
    avx2_ = avx2_path();
    if (avx2_ == nullptr) GTEST_SKIP() << "no AVX2 path in this build or on this processor";
  }

  // Both paths give the same for `text`; the first few differences are
  // reported.
  void compare(const char* text) {
    const std::size_t scalar = brenlow::utf8::measure_scalar(text);
    const std::size_t avx2 = avx2_(text);
    if (scalar == avx2 || failures_ >= 10) return;
    ++failures_;
    ADD_FAILURE() << "scalar " << scalar << ", AVX2 " << avx2 << " at offset "
                  << (reinterpret_cast<std::uintptr_t>(text) & 63) << ": " << escape_bytes(text);
  }

  Measure avx2_ = nullptr;
  int failures_ = 0;
};

// Every pair of bytes at every place of the first blocks, so that the pair
// falls inside a block, across its two halves and across two blocks; after
// ASCII and after a two-byte sequence, with the NUL right after the pair or
// in the next block.
TEST_F(Utf8Avx2, EveryPairAtEveryPlaceOfABlock) {
  Buffer buffer;
  const std::string befores[] = {"", "\u00E9"};
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      for (std::size_t at = 2; at <= 66; ++at) {
        for (const std::string& before : befores) {
          for (const bool nul_next : {true, false}) {
            Writer writer(buffer, 0);
            writer.repeat('x', at - before.size()).add(before).add_byte(first).add_byte(second);
            if (!nul_next) writer.repeat('y', 33 - (at + 2) % 32);
            compare(writer.text());
          }
        }
      }
    }
  }
}

// Every lead byte with every second byte and third and fourth bytes from
// every range that the rules or the tables tell apart, across the end of a
// block at every place and across its middle; the NUL in the next block, or
// right after them.
TEST_F(Utf8Avx2, EveryLeadWithEverySecondByteAcrossABlockEnd) {
  const int later[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0,
                       0xBF, 0xC0, 0xC2, 0xE0, 0xED, 0xF0, 0xF4, 0xFF};
  Buffer buffer;
  for (int lead = 0xC0; lead < 0x100; ++lead) {
    for (int second = 0; second < 256; ++second) {
      for (const int third : later) {
        for (const int fourth : later) {
          for (const std::size_t at : {13, 29, 30, 31}) {
            for (const bool nul_next : {true, false}) {
              if (nul_next && at != 30) continue;
              Writer writer(buffer, 0);
              writer.repeat('x', at).add_byte(lead).add_byte(second).add_byte(third).add_byte(
                  fourth);
              if (!nul_next) writer.repeat('y', 32);
              compare(writer.text());
            }
          }
        }
      }
    }
  }
}

// Random text from pieces of every kind, now and then a malformed one, at
// every alignment.
TEST_F(Utf8Avx2, RandomTextsAtEveryAlignment) {
  const std::string pieces[] = {"a",
                                "word ",
                                " ",
                                "\u00E9",
                                "\u0416",
                                "\u65E5\u672C",
                                "\u0E01",
                                "\U0001F600",
                                "\uD7FF",
                                "\uE000",
                                "\U0010FFFF",
                                "\u0800",
                                "\xC3",
                                "\x80",
                                "\xED\xA0\x80",
                                "\xF4\x90\x80\x80",
                                "\xE0\x9F\xBF",
                                "\xF0\x9F"};
  constexpr std::size_t kWellFormedPieces = 12;
  std::mt19937 random(20240607);
  Buffer buffer;
  for (int round = 0; round < 20000; ++round) {
    const std::size_t offset = random() % 64;
    const std::size_t length = random() % 400;
    const bool clean = random() % 2 == 0;
    Writer writer(buffer, offset);
    while (writer.size() < length) {
      const std::size_t piece =
          clean || random() % 64 != 0 ? random() % kWellFormedPieces : random() % std::size(pieces);
      writer.add(pieces[piece]);
    }
    compare(writer.text());
  }
}

// From every byte of every code point, in texts of code points of one to
// four bytes in every order, back to that code point's start: in the first
// bytes of a text too, where fewer than four bytes lie before it.
TEST(Utf8CodePointStart, EveryByteOfEveryCodePointFindsItsStart) {
  const std::string pieces[] = {"a", "\u00E9", "\u3042", "\U0001F600"};
  for (int order = 0; order < 4 * 4 * 4 * 4; ++order) {
    std::string text;
    std::vector<std::size_t> start_of;  // of each byte's code point
    for (int n = order, i = 0; i < 4; ++i, n /= 4) {
      const std::size_t start = text.size();
      text += pieces[n % 4];
      start_of.resize(text.size(), start);
    }
    const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t at = 0; at < text.size(); ++at) {
      EXPECT_EQ(brenlow::utf8::code_point_start(begin + at, begin) - begin,
                static_cast<std::ptrdiff_t>(start_of[at]))
          << at << " in " << order;
    }
  }
}

}  // namespace
