// The line-filling algorithm of `wrap`, written out plainly on the reference
// model's break opportunities and grapheme clusters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brenlow::reference {

// `text` with the White_Space characters at both ends removed; `text` must
// be well-formed UTF-8.
std::string_view trim_white_space(std::string_view text);

// `text` without any White_Space character; `text` must be well-formed.
std::string remove_white_space(std::string_view text);

// The pieces a trimmed segment longer than `width` is cut into: as many
// whole grapheme clusters of `segment` as fit each time, a cluster that
// does not fit after the piece so far closing that piece, even an empty one.
std::vector<std::string> split_between_clusters(std::string_view segment, std::size_t width);

// The lines `wrap(text, width)` gives: `text` is read up to its first NUL,
// and nothing is returned when that part is not well-formed UTF-8.
std::optional<std::vector<std::string>> wrap_lines(std::string_view text, std::uint32_t width);

}  // namespace brenlow::reference
