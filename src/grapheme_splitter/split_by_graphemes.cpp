#include "grapheme_splitter/split_by_graphemes.h"

#include "support/slice.h"
#include "unicode/grapheme/grapheme_breaker.h"

namespace brenlow {

void split_by_graphemes(std::string_view segment, std::size_t width, LineList& lines) noexcept {
  // Pieces are consecutive slices of the segment, so each is copied once,
  // straight into its line, and no piece buffer is needed.
  std::size_t line_start = 0;
  std::size_t piece_end = 0;
  unicode::GraphemeBreaker clusters(segment);
  for (std::size_t cluster_end; (cluster_end = clusters.next()) != 0;) {
    if (cluster_end - line_start > width) {
      lines.append(slice(segment, line_start, piece_end));
      if (lines.overflowed()) return;
      line_start = piece_end;
    }
    piece_end = cluster_end;
  }
  if (piece_end > line_start) lines.append(slice(segment, line_start, piece_end));
}

}  // namespace brenlow
