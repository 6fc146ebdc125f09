// The splitter for segments that no line-break opportunity makes fit.
#pragma once

#include <cstddef>
#include <string_view>

#include "support/line_list.h"

namespace brenlow {

// Appends `segment` (well-formed UTF-8, longer than `width`) to `lines` in
// pieces cut between extended grapheme clusters, each as long as fits in
// `width`. A cluster longer than `width` makes a piece of its own, preceded
// by an empty piece when it is the first cluster. Pieces are not trimmed.
void split_by_graphemes(std::string_view segment, std::size_t width, LineList& lines) noexcept;

}  // namespace brenlow
