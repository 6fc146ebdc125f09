// The line filler: cuts text at its last line-break opportunity that fits.
#pragma once

#include <cstddef>
#include <string_view>

#include "line_filler/trim.h"
#include "support/line_list.h"
#include "support/slice.h"
#include "unicode/line_break/line_breaker.h"

namespace brenlow {

// Appends the lines of `text`, well-formed UTF-8, at `width` bytes to
// `lines`; stops early once `lines` has overflowed.
void fill_lines(std::string_view text, std::size_t width, LineList& lines) noexcept;

// Appends an already trimmed segment: whole when it fits in `width`, else cut
// between grapheme clusters.
void add_line(std::string_view segment, std::size_t width, LineList& lines) noexcept;

// fill_lines() with `breaker`, a line breaker of `text`: the library's, or a
// test's that counts what each of its paths took.
template <class Breaker>
void fill_lines_with(Breaker& breaker, std::string_view text, std::size_t width,
                     LineList& lines) noexcept {
  std::size_t start = 0;
  std::size_t last = 0;  // where the pending line would end if cut now
  unicode::BreakOpportunity beyond;
  // The breaker moves `last` up to each opportunity within the limit and
  // stops at the first beyond it. Mandatory and allowed opportunities are
  // treated alike. The one at the end of the text is never taken as a cut:
  // the remainder is added whole, and once it fits the width it is the last
  // line, with nothing of it left to break (and start + width, below the
  // text's size, cannot overflow).
  while (text.size() - start > width && breaker.next_beyond(start + width, last, beyond) &&
         beyond.offset != text.size()) {
    add_line(trim(slice(text, start, last)), width, lines);
    if (lines.overflowed()) return;
    start = last;
    // The first candidate of the new line, whatever its distance.
    last = beyond.offset;
  }
  const std::string_view rest = trim(slice(text, start, text.size()));
  if (!rest.empty()) add_line(rest, width, lines);
}

}  // namespace brenlow
