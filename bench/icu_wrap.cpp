/*
 * Wraps UTF-8 text by walking ICU's line break opportunities and collecting pieces measured in
 * bytes against the width. Each piece is trimmed of white space at both ends, and one still longer
 * than the width is divided between grapheme clusters. The finished lines gather in a Lines
 * object, whose release turns them into the record that icu_wrap_free later takes apart.
 * Validation has to come first, since the trimming decodes without checks.
 */
#include "icu_wrap.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace bench {

namespace {

void* checked(void* block) {
  if (block == nullptr) {
    std::fputs("icu_wrap: out of memory\n", stderr);
    std::abort();
  }
  return block;
}

// The iterators are made once per thread and pointed at each new text, as a
// program that wraps a lot of text with ICU would do: building them from
// the rules costs far more than a typical call.
struct Iterators {
  std::unique_ptr<icu::BreakIterator> line;
  std::unique_ptr<icu::BreakIterator> character;

  Iterators() {
    UErrorCode status = U_ZERO_ERROR;
    line.reset(icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status));
    character.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !line || !character) {
      std::fprintf(stderr, "icu_wrap: no break iterators: %s\n", u_errorName(status));
      std::abort();
    }
  }
};

Iterators& iterators() {
  // A break iterator carries its text and position, so each thread needs its own pair.
  thread_local Iterators instance;
  return instance;
}

// Lines as NUL-terminated copies, in an array grown by half, like the
// library's own list.
class Lines {
 public:
  ~Lines() {
    for (std::uint32_t i = 0; i < count_; ++i)
      std::free(lines_[i]);
    std::free(lines_);
  }

  void append(const char* data, std::int64_t length) {
    if (count_ == capacity_) {
      // Capacity runs 0, 16, 24, 36, 54 and so on, which keeps the number of reallocations
      // logarithmic in the line count.
      capacity_ = capacity_ < 16 ? 16 : capacity_ + capacity_ / 2;
      lines_ = static_cast<char**>(checked(std::realloc(lines_, capacity_ * sizeof(char*))));
    }
    char* block = static_cast<char*>(checked(std::malloc(static_cast<std::size_t>(length) + 1)));
    if (length != 0) std::memcpy(block, data, static_cast<std::size_t>(length));
    block[length] = '\0';
    lines_[count_++] = block;
  }

  // Hands the lines over to the record and empties this object, so the destructor then finds
  // nothing to free. The array shrinks to exactly count_ slots. With no lines, realloc is avoided
  // because a size of zero may return null, which checked would take for lack of memory.
  WrappedLines* release() {
    auto* record = static_cast<WrappedLines*>(checked(std::malloc(sizeof(WrappedLines))));
    record->lines = nullptr;
    if (count_ != 0) {
      record->lines = static_cast<char**>(checked(std::realloc(lines_, count_ * sizeof(char*))));
    } else {
      std::free(lines_);
    }
    record->count = record->capacity = count_;
    lines_ = nullptr;
    count_ = capacity_ = 0;
    return record;
  }

 private:
  char** lines_ = nullptr;
  std::uint32_t count_ = 0;
  std::uint32_t capacity_ = 0;
};

bool well_formed(const char* text, std::int32_t length) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(text);
  for (std::int32_t i = 0; i < length;) {
    UChar32 c;
    // U8_NEXT sets c to a negative value for an ill-formed sequence and moves i forward in either
    // case.
    U8_NEXT(s, i, length, c);
    if (c < 0) return false;
  }
  return true;
}

// Shrinks [*start, *end) past White_Space at both ends.
void trim(const char* text, std::int32_t* start, std::int32_t* end) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(text);
  while (*start < *end) {
    std::int32_t next = *start;
    UChar32 c;
    // The unsafe macros trust lead and trail bytes, so the range must hold whole, valid code
    // points. Decoding moves a copy of the index, which is stored only once the code point proves
    // to be white space.
    U8_NEXT_UNSAFE(s, next, c);
    if (!u_isUWhiteSpace(c)) break;
    *start = next;
  }
  while (*end > *start) {
    std::int32_t previous = *end;
    UChar32 c;
    U8_PREV_UNSAFE(s, previous, c);
    if (!u_isUWhiteSpace(c)) break;
    *end = previous;
  }
}

// Cuts an over-long segment between its extended grapheme clusters.
void split_by_graphemes(const char* segment, std::int32_t length, std::uint64_t width,
                        Lines& lines) {
  UErrorCode status = U_ZERO_ERROR;
  UText text = UTEXT_INITIALIZER;
  utext_openUTF8(&text, segment, length, &status);
  // The character iterator is separate from the line iterator because icu_wrap is still in the
  // middle of its own walk when it gets here.
  icu::BreakIterator& clusters = *iterators().character;
  clusters.setText(&text, status);
  if (U_FAILURE(status)) std::abort();
  std::int64_t line_start = 0;
  std::int64_t cluster_start = 0;
  for (std::int32_t end = clusters.next(); end != icu::BreakIterator::DONE; end = clusters.next()) {
    // Cuts at the last cluster boundary that fitted. With 3-byte clusters and width 7, the ends
    // are 3, 6 and 9; at 9 the bytes 0 to 6 become a line and the next one starts at 6.
    if (static_cast<std::uint64_t>(end - line_start) > width) {
      lines.append(segment + line_start, cluster_start - line_start);
      line_start = cluster_start;
    }
    cluster_start = end;
  }
  if (length > line_start) lines.append(segment + line_start, length - line_start);
  utext_close(&text);
}

void add_line(const char* segment, std::int32_t length, std::uint64_t width, Lines& lines) {
  if (static_cast<std::uint64_t>(length) <= width) {
    lines.append(segment, length);
  } else {
    split_by_graphemes(segment, length, width, lines);
  }
}

}  // namespace

WrappedLines* icu_wrap(const char* text, std::uint32_t width) {
  if (text == nullptr) return nullptr;
  const std::size_t size = std::strlen(text);
  if (size > INT32_MAX) return nullptr;  // beyond what ICU indexes
  const auto length = static_cast<std::int32_t>(size);
  if (!well_formed(text, length)) return nullptr;

  UErrorCode status = U_ZERO_ERROR;
  UText utext = UTEXT_INITIALIZER;
  utext_openUTF8(&utext, text, length, &status);
  icu::BreakIterator& breaks = *iterators().line;
  breaks.setText(&utext, status);
  if (U_FAILURE(status)) std::abort();

  Lines lines;
  std::int32_t start = 0;
  std::int32_t last = 0;
  for (std::int32_t b = breaks.next(); b != icu::BreakIterator::DONE; b = breaks.next()) {
    // The end of the text is left to the code after the loop, which takes everything from start
    // onwards as one piece.
    if (b == length) continue;
    // Lengths here include the spaces that trim removes later. For "aa bb cc dd" at width 6 the
    // opportunities are 3, 6 and 9: 3 and 6 fit, 9 does not, so bytes 0 to 6 give "aa bb" and the
    // next piece starts at 6.
    if (static_cast<std::uint64_t>(b - start) <= width) {
      last = b;
      continue;
    }
    std::int32_t from = start;
    std::int32_t to = last;
    trim(text, &from, &to);
    add_line(text + from, to - from, width, lines);
    start = last;
    // b is not checked against the new start, so the piece may already exceed the width; add_line
    // deals with that when it is emitted.
    last = b;
  }
  std::int32_t from = start;
  std::int32_t to = length;
  trim(text, &from, &to);
  if (to > from) add_line(text + from, to - from, width, lines);
  utext_close(&utext);
  return lines.release();
}

void icu_wrap_free(WrappedLines* record) {
  if (record == nullptr) return;
  for (std::uint32_t i = 0; i < record->count; ++i)
    std::free(record->lines[i]);
  std::free(record->lines);
  std::free(record);
}

}  // namespace bench
