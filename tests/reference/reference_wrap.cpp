/*
 * Fills lines greedily on the model's break opportunities, with every width and offset counted in
 * UTF-8 bytes. wrap_lines trims each finished segment and passes it to add_line, which cuts an
 * overlong one at cluster ends. The decoding helpers abort on ill-formed text, so wrap_lines
 * checks it first.
 */
#include "reference_wrap.h"

#include <utility>

#include "reference_model.h"
#include "unicode/data/properties.h"
#include "utf8_encode.h"

namespace brenlow::reference {

std::vector<std::string> split_between_clusters(std::string_view segment, std::size_t width) {
  std::vector<std::string> pieces;
  std::size_t line_start = 0;
  std::size_t cluster_start = 0;
  for (const std::size_t cluster_end : grapheme_ends(segment)) {
    // With width 3 and cluster ends 2, 4 and 6, the cuts fall at 2 and 4. A cluster wider than
    // `width` is not split; the next cluster closes it.
    if (cluster_end - line_start > width) {
      pieces.emplace_back(segment.substr(line_start, cluster_start - line_start));
      line_start = cluster_start;
    }
    cluster_start = cluster_end;
  }
  if (segment.size() > line_start) pieces.emplace_back(segment.substr(line_start));
  return pieces;
}

namespace {

// Appends a segment that is already trimmed: whole when it fits, else in
// pieces cut between the segment's own grapheme clusters.
void add_line(std::string_view segment, std::size_t width, std::vector<std::string>& lines) {
  if (segment.size() <= width) {
    lines.emplace_back(segment);
    return;
  }
  for (std::string& piece : split_between_clusters(segment, width))
    lines.push_back(std::move(piece));
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
  const std::u32string cps = decode_valid_utf8(text);
  std::size_t first = 0;
  std::size_t last = cps.size();
  while (first < last && unicode::is_white_space(cps[first]))
    ++first;
  while (last > first && unicode::is_white_space(cps[last - 1]))
    --last;
  // Re-encoding the skipped prefix gives its byte length, so the result can be a view into `text`.
  const std::size_t begin = test::utf8(std::u32string_view(cps).substr(0, first)).size();
  const std::size_t length =
      test::utf8(std::u32string_view(cps).substr(first, last - first)).size();
  return text.substr(begin, length);
}

std::string remove_white_space(std::string_view text) {
  std::string out;
  const std::u32string cps = decode_valid_utf8(text);
  for (const char32_t cp : cps) {
    if (!unicode::is_white_space(cp)) test::append_utf8(out, cp);
  }
  return out;
}

std::optional<std::vector<std::string>> wrap_lines(std::string_view text, std::uint32_t width) {
  text = text.substr(0, text.find('\0'));
  if (!decode_utf8(text)) return std::nullopt;
  const std::size_t w = width;
  std::vector<std::string> lines;
  std::size_t start = 0;
  std::size_t last = 0;  // where the pending line ends if it is cut now
  for (const LineBreak& opportunity : line_breaks(text)) {
    const std::size_t b = opportunity.offset;
    if (b == text.size()) continue;
    // Spaces before the break count, since trimming comes later. For "aa bb cc dd" and width 6,
    // breaks 3 and 6 fit but 9 does not, so "aa bb" goes out and the next line starts at 6.
    if (b - start <= w) {
      last = b;
    } else {
      add_line(trim_white_space(text.substr(start, last - start)), w, lines);
      start = last;
      last = b;
    }
  }
  const std::string_view rest = trim_white_space(text.substr(start));
  // A tail of white space adds no line, so empty text gives an empty list, not nullopt.
  if (!rest.empty()) add_line(rest, w, lines);
  return lines;
}

}  // namespace brenlow::reference
