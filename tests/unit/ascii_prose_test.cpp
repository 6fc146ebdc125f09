// Each classifier's masks say, byte for byte, what prose::kind() says, and
// the chunks' breaks are what prose::breaks() gives every pair of prose bytes
// at every place in a chunk. (That breaks() matches the automaton is checked
// where the line breaker is compiled.)
#include "unicode/line_break/fast/prose/kinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "unicode/line_break/byte_sets.h"
#include "unicode/line_break/fast/prose/chunks.h"
#include "unicode/line_break/fast/prose/classify_sse2.h"
#if defined(BRENLOW_PROSE_AVX2)
#include "support/cpu_features.h"
#include "unicode/line_break/fast/prose/chunks_avx2.h"
#endif

#if defined(__SSE2__)

namespace {

namespace prose = brenlow::unicode::line_break::prose;
using prose::After;
using prose::Before;

// A chunk for either classifier; only the first `width` bytes count.
using Chunk = std::array<unsigned char, 32>;

struct Classifier {
  const char* name;
  int width;
  prose::Masks (*classify)(const unsigned char*);
  // breaks() over `count` chunks in turn, the first after `before`.
  void (*breaks)(const unsigned char* p, int count, prose::Bits before, prose::ChunkBreaks* out);
};

void breaks_sse2(const unsigned char* p, int count, prose::Bits before, prose::ChunkBreaks* out) {
  using C = prose::Sse2Classifier;
  C::Carry carry = C::carry_in(before);
  for (int i = 0; i < count; ++i)
    out[i] = C::breaks(p + i * C::kWidth, carry);
}

std::vector<Classifier> classifiers() {
  std::vector<Classifier> all = {
      {"SSE2", prose::Sse2Classifier::kWidth, prose::Sse2Classifier::classify, breaks_sse2}};
#if defined(BRENLOW_PROSE_AVX2)
  if (brenlow::cpu::has_avx2()) {
    all.push_back({"AVX2", prose::kAvx2Width, prose::classify_avx2, prose::breaks_avx2});
  }
#endif
  return all;
}

void PrintTo(const Classifier& c, std::ostream* out) {
  *out << c.name;
}

class AsciiProse : public testing::TestWithParam<Classifier> {};

// The break formula from the masks, the same for every classifier.
using Formula = prose::Sse2Classifier;

bool bit(prose::Bits mask, int i) {
  return (mask >> i & 1) != 0;
}

// kind() as the masks of `chunk` give it for byte `i`.
prose::Kind kind_in(const Classifier& c, const Chunk& chunk, int i) {
  const prose::Masks m = c.classify(chunk.data());
  prose::Kind k;
  k.prose = bit(m.prose, i);
  if (bit(m.after_space, i)) k.after = After::kSpace;
  if (bit(m.after_hyphen, i)) k.after = After::kHyphen;
  if (bit(m.after_close, i)) k.after = After::kClose;
  if (bit(m.after_line_feed, i)) k.after = After::kLineFeed;
  if (bit(m.before_letter, i)) k.before = Before::kLetter;
  if (bit(m.before_quote, i)) k.before = Before::kQuote;
  if (bit(m.before_percent, i)) k.before = Before::kPercent;
  const int afters = bit(m.after_space, i) + bit(m.after_hyphen, i) + bit(m.after_close, i) +
                     bit(m.after_line_feed, i);
  const int befores = bit(m.before_letter, i) + bit(m.before_quote, i) + bit(m.before_percent, i);
  EXPECT_LE(afters, 1) << "byte " << i;
  EXPECT_LE(befores, 1) << "byte " << i;
  return k;
}

std::string describe(const prose::Kind& k) {
  return std::string(k.prose ? "prose" : "not prose") + ", after " +
         std::to_string(static_cast<int>(k.after)) + ", before " +
         std::to_string(static_cast<int>(k.before));
}

Chunk filled(unsigned char byte) {
  Chunk chunk;
  chunk.fill(byte);
  return chunk;
}

// Among ASCII letters, a byte from 0x80 is prose when it is a continuation
// byte, or a letter lead with the byte after it in the chunk.
prose::Kind expected_among_letters(unsigned char b, bool last) {
  if (b < 0x80) return prose::kind(b);
  if (b < 0xC0) return prose::kInsideSequence;
  if (brenlow::unicode::line_break::kTable<brenlow::unicode::line_break::kLetterLeads>[b] && !last)
    return prose::kind('a');
  return {};
}

TEST_P(AsciiProse, MasksGiveEveryByteItsKindInEveryPlace) {
  const Classifier& c = GetParam();
  for (int byte = 0; byte < 256; ++byte) {
    const auto b = static_cast<unsigned char>(byte);
    for (int i = 0; i < c.width; ++i) {
      Chunk chunk = filled('a');
      chunk[i] = b;
      ASSERT_EQ(describe(kind_in(c, chunk, i)),
                describe(expected_among_letters(b, i == c.width - 1)))
          << "byte 0x" << std::hex << byte << " at " << std::dec << i;
      if (i > 0) {
        ASSERT_TRUE(bit(c.classify(chunk.data()).prose, i - 1));
      }
    }
  }
}

// Sequences of more than one byte, at every place in a chunk of spaces: the
// first byte of each of `wholes` is taken as `stands_for` when the whole
// sequence is in the chunk and is not prose otherwise; the first byte of
// each of `near_misses` is never prose. Continuation bytes are always
// prose, breaking nothing: the chunk ends before them where their first
// byte is not prose.
void check_sequences(const Classifier& c, const std::vector<std::string>& wholes,
                     unsigned char stands_for, const std::vector<std::string>& near_misses) {
  const auto place = [&c](const std::string& text, int i) {
    Chunk chunk = filled(' ');
    const int inside = std::min(static_cast<int>(text.size()), c.width - i);
    for (int j = 0; j < inside; ++j)
      chunk[i + j] = static_cast<unsigned char>(text[j]);
    return chunk;
  };
  for (const std::string& text : near_misses) {
    for (int i = 0; i < c.width; ++i)
      ASSERT_FALSE(kind_in(c, place(text, i), i).prose) << text << " at " << i;
  }
  for (const std::string& text : wholes) {
    for (int i = 0; i < c.width; ++i) {
      const Chunk chunk = place(text, i);
      const int inside = std::min(static_cast<int>(text.size()), c.width - i);
      const bool whole = inside == static_cast<int>(text.size());
      const prose::Kind first = whole ? prose::kind(stands_for) : prose::Kind{};
      ASSERT_EQ(describe(kind_in(c, chunk, i)), describe(first)) << text << " at " << i;
      for (int j = 1; j < inside; ++j) {
        ASSERT_EQ(describe(kind_in(c, chunk, i + j)), describe(prose::kInsideSequence))
            << text << " at " << i;
      }
    }
  }
}

TEST_P(AsciiProse, CurlyQuotesAreProseWhenWhollyInTheChunk) {
  // Three-byte sequences that differ from them in one byte.
  check_sequences(GetParam(), {"\u2018", "\u2019", "\u201C", "\u201D"}, '"',
                  {"\xE2\x80\x9A", "\xE2\x80\x9B", "\xE2\x80\x9E", "\xE2\x80\x9F", "\xE2\x80\x94",
                   "\xE2\x81\x99", "\xE3\x80\x9C", "\xC2\x80\x9D"});
}

TEST_P(AsciiProse, LettersOfMoreBytesAreProseWhenWhollyInTheChunk) {
  // Latin, Greek, Cyrillic, Armenian, Latin Extended Additional at both
  // ends of the leads; then marks, Hebrew, punctuation and the blocks
  // beside them.
  check_sequences(GetParam(),
                  {"\u00C0", "\u00E9", "\u02BF", "\u0380", "\u03C9", "\u0436", "\u047F", "\u04C0",
                   "\u0531", "\u057F", "\u1E00", "\u1EA1", "\u1EFF"},
                  'a',
                  {"\u00AB", "\u00BB", "\u02C8", "\u0301", "\u037E", "\u0483", "\u0490", "\u0589",
                   "\u05D0", "\u1DFF", "\u1F00", "\u1100", "\u2014"});
}

TEST_P(AsciiProse, ChunkBreaksFollowThePairRule) {
  const Classifier& c = GetParam();
  std::vector<unsigned char> bytes;
  for (int b = 0; b < 0x80; ++b) {
    if (prose::kind(static_cast<unsigned char>(b)).prose)
      bytes.push_back(static_cast<unsigned char>(b));
  }
  const After afters[] = {After::kNothing, After::kSpace, After::kHyphen, After::kClose,
                          After::kLineFeed};
  for (const unsigned char a : bytes) {
    for (const unsigned char b : bytes) {
      for (int i = 0; i + 1 < c.width; ++i) {
        Chunk chunk = filled('a');
        chunk[i] = a;
        chunk[i + 1] = b;
        const prose::Bits breaks = Formula::breaks_in(c.classify(chunk.data()), 0);
        ASSERT_EQ(bit(breaks, i + 1), prose::breaks(prose::kind(a).after, prose::kind(b).before))
            << "'" << a << "' then '" << b << "' at " << i;
      }
    }
    for (const After after : afters) {
      Chunk chunk = filled('a');
      chunk[0] = a;
      const prose::Bits breaks =
          Formula::breaks_in(c.classify(chunk.data()), prose::after_bit(after));
      ASSERT_EQ(bit(breaks, 0), prose::breaks(after, prose::kind(a).before))
          << static_cast<int>(after) << " then '" << a << "'";
    }
  }
}

// The kind of byte `i` of a chunk of `width` bytes, byte by byte: ASCII by
// kind(), a continuation byte inside its sequence, a letter or a curly
// quote wholly in the chunk as the byte that stands for it.
prose::Kind scalar_kind(const unsigned char* chunk, int i, int width) {
  namespace line_break = brenlow::unicode::line_break;
  const unsigned char b = chunk[i];
  if (b < 0x80) return prose::kind(b);
  if (b < 0xC0) return prose::kInsideSequence;
  if (line_break::kTable<line_break::kLetterLeads>[b] && i + 1 < width) return prose::kind('a');
  if (i + 2 < width && line_break::contains<line_break::kExtendedLetters>(chunk + i))
    return prose::kind('a');
  if (i + 2 < width && line_break::contains<line_break::kCurlyQuotes>(chunk + i))
    return prose::kind('"');
  return {};
}

// The breaks of a chunk by the pair rule, a byte at a time: the scalar
// oracle of the classifiers, which also leaves in `after` what the chunk's
// last byte allows after it.
prose::ChunkBreaks scalar_breaks(const unsigned char* chunk, int width, After& after) {
  prose::ChunkBreaks found{0, 0, 0};
  for (int i = 0; i < width; ++i) {
    const prose::Kind k = scalar_kind(chunk, i, width);
    const prose::Bits bit = prose::Bits{1} << i;
    if (k.prose) found.prose |= bit;
    if (prose::breaks(after, k.before)) found.breaks |= bit;
    if (after == After::kLineFeed) found.after_line_feed |= bit;
    after = k.after;
  }
  return found;
}

// Each classifier's breaks, chunk after chunk, are what the pair rule gives
// byte by byte from the kinds of the bytes and of the last byte of the
// chunk before, on random text of prose bytes, letters of more bytes, curly
// quotes and bytes that are not prose, after every kind of code point.
TEST_P(AsciiProse, ChunkBreaksAreThePairRulesFromChunkToChunk) {
  const Classifier& c = GetParam();
  const std::vector<std::string> pieces = {
      "a",      "Z",      " ",      " ",      " ",  "\n", "-",      "%",      ",",
      ".",      ")",      "!",      "/",      "\"", "'",  "_",      "=",      "\u00E9",
      "\u0436", "\u1EA1", "\u201C", "\u2019", "#",  "\t", "\u3042", "\u0301", "\u2014"};
  constexpr int kChunks = 3;
  std::uint32_t seed = 12345;
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  std::vector<unsigned char> text;
  for (int round = 0; round < 20000; ++round) {
    text.clear();
    while (text.size() < static_cast<std::size_t>(kChunks * c.width) + 2) {
      const std::string& piece = pieces[next() % pieces.size()];
      text.insert(text.end(), piece.begin(), piece.end());
    }
    for (const After before :
         {After::kNothing, After::kSpace, After::kHyphen, After::kClose, After::kLineFeed}) {
      prose::ChunkBreaks found[kChunks];
      c.breaks(text.data(), kChunks, prose::after_bit(before), found);
      After after = before;
      // The chunks' own bytes: a bit beyond them is the next chunk's.
      const prose::Bits in_chunk = (prose::Bits{1} << c.width) - 1;
      for (int i = 0; i < kChunks; ++i) {
        const prose::ChunkBreaks expected =
            scalar_breaks(text.data() + i * c.width, c.width, after);
        ASSERT_EQ(found[i].prose, expected.prose) << round << " " << i;
        ASSERT_EQ(found[i].breaks & in_chunk, expected.breaks) << round << " " << i;
        ASSERT_EQ(found[i].after_line_feed & in_chunk, expected.after_line_feed)
            << round << " " << i;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Classifiers, AsciiProse, testing::ValuesIn(classifiers()),
                         [](const testing::TestParamInfo<Classifier>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace

#endif
