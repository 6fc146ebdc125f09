/*
 * Runs the filling loop with the library's own breaker and appends each trimmed segment whole or
 * in pieces.
 */
#include "line_filler/fill_lines.h"

#include "grapheme_splitter/split_by_graphemes.h"
#include "unicode/line_break/line_breaker.h"

namespace brenlow {

void add_line(std::string_view segment, std::size_t width, LineList& lines) noexcept {
  // Exactly `width` bytes still fit; split_by_graphemes requires a longer segment.
  if (segment.size() > width) {
    split_by_graphemes(segment, width, lines);
  } else {
    lines.append(segment);
  }
}

void fill_lines(std::string_view text, std::size_t width, LineList& lines) noexcept {
  // Built on the same `text`, because its break offsets are used to slice it.
  unicode::LineBreaker breaker(text);
  fill_lines_with(breaker, text, width, lines);
}

}  // namespace brenlow
