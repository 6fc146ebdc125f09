// The line filler: cuts text at its last line-break opportunity that fits.
#pragma once

#include <cstddef>
#include <string_view>

#include "support/line_list.h"

namespace brenlow {

// Appends the lines of `text`, well-formed UTF-8, at `width` bytes to
// `lines`; stops early once `lines` has overflowed.
void fill_lines(std::string_view text, std::size_t width, LineList& lines) noexcept;

// Appends an already trimmed segment: whole when it fits in `width`, else cut
// between grapheme clusters.
void add_line(std::string_view segment, std::size_t width, LineList& lines) noexcept;

}  // namespace brenlow
