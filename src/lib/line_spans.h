// The lines of a text as spans of it, for programs built with the library's
// own sources (the command-line tool, the Python extension): the same lines
// that `wrap` gives, with nothing allocated per line. Every line lies in
// the text as it is, since lines are cut and trimmed, never changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "line_filler/fill_lines.h"
#include "support/line_list.h"
#include "support/utf8.h"

namespace brenlow {

// Gives each line of the NUL-terminated `text` at `width` to
// `visit(std::size_t offset, std::size_t length)`, offsets counted from
// `text`, in order; an empty line's offset is where the line before it
// ended. Returns false, having visited nothing, when the bytes before the
// NUL are not well-formed UTF-8.
template <class Visit>
bool for_each_line_span(const char* text, std::uint32_t width, Visit&& visit) noexcept {
  const std::size_t length = utf8::measure(text);
  if (length == utf8::kMalformed) return false;
  LineList lines(SIZE_MAX);
  fill_lines(std::string_view(text, length), width, lines);
  std::size_t end = 0;
  lines.for_each([&](const char* first, std::size_t size) {
    const std::size_t offset = size == 0 ? end : static_cast<std::size_t>(first - text);
    visit(offset, size);
    end = offset + size;
  });
  return true;
}

}  // namespace brenlow
