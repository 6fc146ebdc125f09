// The lines of a text as spans of it, for programs built with the library's
// own sources (the command-line tool, the Python extension): the same lines
// that `wrap` gives, with nothing allocated per line. Every line lies in
// the text as it is, since lines are cut and trimmed, never changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "line_filler/fill_lines.h"
#include "line_filler/trim.h"
#include "support/line_list.h"
#include "support/utf8.h"

namespace brenlow {

// Gives each line of `text`, which must be well-formed UTF-8, at `width` to
// `visit(std::size_t offset, std::size_t length)`, offsets counted from
// `text.data()`, in order; an empty line's offset is where the line before
// it ended. For callers that have checked a larger text at once, such as
// many records read in one block.
template <class Visit>
void for_each_line_span_of_well_formed(std::string_view text, std::uint32_t width,
                                       Visit&& visit) noexcept {
  // A text that fits takes no cut in fill_lines: its one line is the text
  // trimmed, or there is none. Short records, the common case for a
  // program that wraps line by line, skip the breaker and the list.
  if (text.size() <= width) {
    const std::string_view line = trim(text);
    if (!line.empty()) visit(static_cast<std::size_t>(line.data() - text.data()), line.size());
    return;
  }
  LineList lines(SIZE_MAX);
  fill_lines(text, width, lines);
  std::size_t end = 0;
  lines.for_each([&](const char* first, std::size_t size) {
    const std::size_t offset = size == 0 ? end : static_cast<std::size_t>(first - text.data());
    visit(offset, size);
    end = offset + size;
  });
}

// The same for the NUL-terminated `text`, checked first. Returns false,
// having visited nothing, when the bytes before the NUL are not well-formed
// UTF-8.
template <class Visit>
bool for_each_line_span(const char* text, std::uint32_t width, Visit&& visit) noexcept {
  const std::size_t length = utf8::measure(text);
  if (length == utf8::kMalformed) return false;
  for_each_line_span_of_well_formed(std::string_view(text, length), width, visit);
  return true;
}

}  // namespace brenlow
