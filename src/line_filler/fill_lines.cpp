#include "line_filler/fill_lines.h"

#include "grapheme_splitter/split_by_graphemes.h"
#include "line_filler/trim.h"
#include "support/slice.h"
#include "unicode/line_break/line_breaker.h"

namespace brenlow {

void add_line(std::string_view segment, std::size_t width, LineList& lines) noexcept {
  if (segment.size() > width) {
    split_by_graphemes(segment, width, lines);
  } else {
    lines.append(segment);
  }
}

void fill_lines(std::string_view text, std::size_t width, LineList& lines) noexcept {
  std::size_t start = 0;
  std::size_t last = 0;  // where the pending line would end if cut now
  unicode::LineBreaker breaker(text);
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
