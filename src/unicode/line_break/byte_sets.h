// Every set of UTF-8 sequences that a path of the line breaker takes by its
// bytes for a class, written once, as rows of byte ranges. Each set's scalar
// test (one range compare a run of rows), its table by first byte and its
// vector tests are all made from its rows; byte_claims.cpp proves what the
// paths take each set for against the generated Unicode tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

#include "unicode/data/unicode_data.generated.h"

namespace brenlow::unicode::line_break {

struct Range {
  unsigned char first;
  unsigned char last;
};

// The sequences whose first `length` bytes lie in `at`, whatever follows.
struct Row {
  int length;
  Range at[3];
};

// ASCII letters and digits, of the quiet classes AL and NU (state_facts.h).
inline constexpr Row kQuietAscii[] = {{1, {{'0', '9'}}}, {1, {{'A', 'Z'}}}, {1, {{'a', 'z'}}}};
inline constexpr Row kAsciiLetters[] = {{1, {{'A', 'Z'}}}, {1, {{'a', 'z'}}}};
// The leads of two-byte sequences whose 64 code points are all AL: Latin with
// diacritics (U+00C0..U+02BF), Greek and Cyrillic (U+0380..U+047F), Cyrillic
// and Armenian (U+04C0..U+057F; D2 holds the Cyrillic marks U+0483..U+0489).
inline constexpr Row kLetterLeads[] = {
    {1, {{0xC3, 0xCA}}}, {1, {{0xCE, 0xD1}}}, {1, {{0xD3, 0xD5}}}};
// Latin Extended Additional, U+1E00..U+1EFF, all AL.
inline constexpr Row kExtendedLetters[] = {{2, {{0xE1, 0xE1}, {0xB8, 0xBB}}}};
// The curly quotes U+2018, U+2019, U+201C and U+201D, class QU.
inline constexpr Row kCurlyQuotes[] = {{3, {{0xE2, 0xE2}, {0x80, 0x80}, {0x98, 0x99}}},
                                       {3, {{0xE2, 0xE2}, {0x80, 0x80}, {0x9C, 0x9D}}}};

// The letters and marks of Devanagari, Arabic and Hebrew, which in the plain
// state of their letters neither break (LB28) nor change the state (LB9 for
// the marks), and their letters that may start a word (of the state's class,
// never a mark: after a space a mark stands alone, LB10).
//
// Devanagari U+0900..U+0963 (short of the dandas and digits); word starts
// U+0904..U+0939 (the vowels and consonants) and U+0958..U+0961, all AL.
inline constexpr Row kDevanagariLetters[] = {{2, {{0xE0, 0xE0}, {0xA4, 0xA4}}},
                                             {3, {{0xE0, 0xE0}, {0xA5, 0xA5}, {0x80, 0xA3}}}};
inline constexpr Row kDevanagariWordStarts[] = {{3, {{0xE0, 0xE0}, {0xA4, 0xA4}, {0x84, 0xB9}}},
                                                {3, {{0xE0, 0xE0}, {0xA5, 0xA5}, {0x98, 0xA1}}}};
// Arabic U+0620..U+065F and U+066E..U+06BF, leaving out the punctuation,
// digits and signs of U+0600..U+061F and U+0660..U+066D; word starts
// U+0620..U+064A and U+0680..U+06BF, all AL.
inline constexpr Row kArabicLetters[] = {{2, {{0xD8, 0xD8}, {0xA0, 0xBF}}},
                                         {2, {{0xD9, 0xD9}, {0x80, 0x9F}}},
                                         {2, {{0xD9, 0xD9}, {0xAE, 0xBF}}},
                                         {1, {{0xDA, 0xDA}}}};
inline constexpr Row kArabicWordStarts[] = {
    {2, {{0xD8, 0xD8}, {0xA0, 0xBF}}}, {2, {{0xD9, 0xD9}, {0x80, 0x8A}}}, {1, {{0xDA, 0xDA}}}};
// Hebrew letters U+05D0..U+05EA, all HL; each starts a word.
inline constexpr Row kHebrewLetters[] = {{2, {{0xD7, 0xD7}, {0x90, 0xAA}}}};

// The scalar test: the rows as runs of consecutive sequences, each one
// range compare of the first bytes read as one number.
struct Span {
  std::uint32_t first;
  std::uint32_t last;
};

template <std::size_t N>
struct Spans {
  int length = 0;  // the bytes compared: the longest row's
  int count = 0;
  Span at[N]{};
  bool runs = true;  // every row is a run of consecutive sequences
};

// The prefix of `length` bytes after `p` (inside the sequence at `p`) that
// comes next in the order of UTF-8.
constexpr std::uint32_t following(std::uint32_t value, int length) {
  for (int i = 0; i < length - 1; ++i) {
    const std::uint32_t byte = value >> (8 * i) & 0xFF;
    if (byte < 0xBF) return value + (1u << (8 * i));
    value -= (0xBF - 0x80) << (8 * i);  // back to 0x80, carry on
  }
  return value + (1u << (8 * (length - 1)));
}

template <std::size_t N>
constexpr Spans<N> spans_of(const Row (&rows)[N]) {
  Spans<N> spans;
  for (const Row& row : rows)
    spans.length = row.length > spans.length ? row.length : spans.length;
  for (const Row& row : rows) {
    Span span{0, 0};
    bool open = false;  // a range wider than one byte came: the rest must be whole
    for (int i = 0; i < spans.length; ++i) {
      const Range r = i < row.length ? row.at[i] : Range{0x80, 0xBF};
      if (open && (r.first != 0x80 || r.last != 0xBF)) spans.runs = false;
      open = open || r.first != r.last;
      span.first = span.first << 8 | r.first;
      span.last = span.last << 8 | r.last;
    }
    if (spans.count > 0 && following(spans.at[spans.count - 1].last, spans.length) == span.first) {
      spans.at[spans.count - 1].last = span.last;
    } else {
      spans.at[spans.count++] = span;
    }
  }
  return spans;
}

template <const auto& kRows>
inline constexpr auto kSpans = spans_of(kRows);
static_assert(kSpans<kDevanagariLetters>.count == 1 && kSpans<kDevanagariLetters>.runs);

// Whether a sequence of the set starts at `p`, which must have the bytes of
// the longest row.
template <const auto& kRows>
constexpr bool contains(const unsigned char* p) {
  constexpr auto& spans = kSpans<kRows>;
  std::uint32_t value = 0;
  for (int i = 0; i < spans.length; ++i)
    value = value << 8 | p[i];
  return [value]<std::size_t... I>(std::index_sequence<I...>) {
    return ((value - spans.at[I].first <= spans.at[I].last - spans.at[I].first) || ...);
  }
  (std::make_index_sequence<static_cast<std::size_t>(spans.count)>{});
}

// A set of single bytes as a table by byte.
template <const auto& kRows>
constexpr auto table_of() {
  struct Table {
    bool has[256]{};
    constexpr bool operator[](unsigned char byte) const { return has[byte]; }
  } table;
  for (int byte = 0; byte < 256; ++byte) {
    const unsigned char b[1] = {static_cast<unsigned char>(byte)};
    table.has[byte] = kSpans<kRows>.length == 1 && contains<kRows>(b);
  }
  return table;
}

template <const auto& kRows>
inline constexpr auto kTable = table_of<kRows>();

// The vector tests, over the operations of one instruction set `V`
// (all, equal, greater, add, either, both, bits as in support/simd).
template <class V>
typename V::Bytes in_range(typename V::Bytes v, Range r) noexcept {
  if (r.first == r.last) return V::equal(v, V::all(r.first));
  // Moved to the bottom of the signed range, where nothing else lands.
  return V::greater(V::all(0x80 + r.last - r.first + 1), V::add(v, V::all(0x80 - r.first)));
}

// Where a sequence of row R starts, from the bytes at each position on:
// `at[i]` holds the bytes i further.
template <const auto& kRows, std::size_t R, class V>
typename V::Bytes row_starts(const typename V::Bytes* at) noexcept {
  constexpr Row row = kRows[R];
  typename V::Bytes here = in_range<V>(at[0], row.at[0]);
  if constexpr (row.length > 1) here = V::both(here, in_range<V>(at[1], row.at[1]));
  if constexpr (row.length > 2) here = V::both(here, in_range<V>(at[2], row.at[2]));
  return here;
}

template <const auto& kRows, class V>
typename V::Bytes starts(const typename V::Bytes* at) noexcept {
  return [at]<std::size_t First, std::size_t... R>(std::index_sequence<First, R...>) {
    typename V::Bytes found = row_starts<kRows, First, V>(at);
    ((found = V::either(found, row_starts<kRows, R, V>(at))), ...);
    return found;
  }
  (std::make_index_sequence<std::size(kRows)>{});
}

// The same as the bits of one vector, bit i for position i: a row of more
// than one byte is found only where all its bytes are in the vector. The
// rows of one byte are met as one vector.
template <const auto& kRows, std::size_t R, class V>
auto row_bits(typename V::Bytes v) noexcept {
  constexpr Row row = kRows[R];
  auto here = V::bits(in_range<V>(v, row.at[0]));
  if constexpr (row.length > 1) here &= V::bits(in_range<V>(v, row.at[1])) >> 1;
  if constexpr (row.length > 2) here &= V::bits(in_range<V>(v, row.at[2])) >> 2;
  return here;
}

template <const auto& kRows, class V>
auto start_bits(typename V::Bytes v) noexcept {
  return [v]<std::size_t... R>(std::index_sequence<R...>) {
    constexpr bool kOneByte = ((kRows[R].length == 1) && ...);
    if constexpr (kOneByte) {
      typename V::Bytes found = in_range<V>(v, kRows[0].at[0]);
      ((found = V::either(found, in_range<V>(v, kRows[R].at[0]))), ...);
      return V::bits(found);
    } else {
      return (row_bits<kRows, R, V>(v) | ...);
    }
  }
  (std::make_index_sequence<std::size(kRows)>{});
}

// Devanagari, Arabic and Hebrew for the paths that take their words: the
// class of their letters, their sets, and the length of their code points
// (their letters' longest row).
template <LineBreakClass kLetterClass, const auto& kLetterRows, const auto& kWordStartRows>
struct ScriptSets {
  static constexpr int kLength = kSpans<kLetterRows>.length;
  static constexpr LineBreakClass kClass = kLetterClass;
  static constexpr const auto& kLetters = kLetterRows;
  static constexpr const auto& kWordStarts = kWordStartRows;
};
using Devanagari = ScriptSets<LineBreakClass::AL, kDevanagariLetters, kDevanagariWordStarts>;
using Arabic = ScriptSets<LineBreakClass::AL, kArabicLetters, kArabicWordStarts>;
using Hebrew = ScriptSets<LineBreakClass::HL, kHebrewLetters, kHebrewLetters>;

template <class Script>
constexpr bool is_letter(const unsigned char* p) {
  return contains<Script::kLetters>(p);
}
template <class Script>
constexpr bool is_word_start(const unsigned char* p) {
  return contains<Script::kWordStarts>(p);
}

}  // namespace brenlow::unicode::line_break
