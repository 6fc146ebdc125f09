#include "grapheme_splitter/split_by_graphemes.h"

#include "support/slice.h"
#include "unicode/grapheme/fast/last_boundary.h"
#include "unicode/grapheme/grapheme_breaker.h"

namespace brenlow {

namespace {

// The end of the piece that starts at `start`, a cluster boundary more than
// `width` bytes before the end of `segment`: the last cluster end at most
// `width` bytes after `start`, or the end of the cluster at `start` when that
// alone is longer. Walks the clusters from `start`.
std::size_t piece_end_by_walking(std::string_view segment, std::size_t start,
                                 std::size_t width) noexcept {
  unicode::GraphemeBreaker clusters(slice(segment, start, segment.size()));
  std::size_t end = clusters.next();
  if (end > width) return start + end;
  for (std::size_t next; (next = clusters.next()) != 0 && next <= width;)
    end = next;
  return start + end;
}

// The same, looking back from `start + width` first: most pieces end a code
// point or two before their limit, where the pair of code points around the
// position settles the boundary.
std::size_t piece_end(std::string_view segment, std::size_t start, std::size_t width) noexcept {
  const std::size_t end = unicode::grapheme_fast::last_boundary_by_pairs(
      reinterpret_cast<const unsigned char*>(segment.data()), start, start + width);
  return end != 0 ? end : piece_end_by_walking(segment, start, width);
}

}  // namespace

void split_by_graphemes(std::string_view segment, std::size_t width, LineList& lines) noexcept {
  // Pieces are consecutive slices of the segment, so each is copied once,
  // straight into its line, and no piece buffer is needed.
  std::size_t start = 0;
  while (segment.size() - start > width) {
    const std::size_t end = piece_end(segment, start, width);
    // A first cluster that does not fit closes the empty piece before it.
    if (start == 0 && end > width) {
      lines.append({});
      if (lines.overflowed()) return;
    }
    lines.append(slice(segment, start, end));
    if (lines.overflowed()) return;
    start = end;
  }
  if (start < segment.size()) lines.append(slice(segment, start, segment.size()));
}

}  // namespace brenlow
