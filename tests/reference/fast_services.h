// The library's fast break services, run to the end of a text and collected
// in the shapes the reference model gives, so that the two can be compared.
// Kept apart from the model, which must not see these headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "grapheme_splitter/split_by_graphemes.h"
#include "line_filler/trim.h"
#include "next_break.h"
#include "reference_model.h"
#include "support/line_list.h"
#include "taken_lines.h"
#include "unicode/grapheme/grapheme_breaker.h"
#include "unicode/line_break/line_breaker.h"

namespace brenlow::reference {

inline std::vector<LineBreak> fast_line_breaks(std::string_view text) {
  std::vector<LineBreak> breaks;
  unicode::LineBreaker breaker(text);
  unicode::BreakOpportunity opportunity;
  // Bounded, so that a breaker that never stops fails instead of hanging.
  while (breaks.size() <= text.size() && brenlow::test::next_break(breaker, opportunity))
    breaks.push_back({opportunity.offset, opportunity.mandatory});
  return breaks;
}

inline std::vector<std::size_t> fast_grapheme_ends(std::string_view text) {
  std::vector<std::size_t> ends;
  unicode::GraphemeBreaker breaker(text);
  for (std::size_t end; ends.size() <= text.size() && (end = breaker.next()) != 0;)
    ends.push_back(end);
  return ends;
}

// The pieces split_by_graphemes() cuts `segment` into at `width`, in the
// shape of reference::split_between_clusters().
inline std::vector<std::string> fast_split_between_clusters(std::string_view segment,
                                                            std::size_t width) {
  LineList list(SIZE_MAX);
  split_by_graphemes(segment, width, list);
  return brenlow::test::take_strings(list);
}

// Where trim() starts and how long what it keeps is, as offsets into `text`.
struct Kept {
  std::size_t offset;
  std::size_t length;
  bool operator==(const Kept&) const = default;
};

inline Kept kept_by(std::string_view text, std::string_view kept) {
  return {static_cast<std::size_t>(kept.data() - text.data()), kept.size()};
}

inline Kept fast_trim(std::string_view text) {
  return kept_by(text, trim(text));
}

// The offsets, for messages; "!" marks a mandatory break.
inline std::string format(const std::vector<LineBreak>& breaks) {
  std::string out;
  for (const LineBreak& b : breaks)
    out += std::to_string(b.offset) + (b.mandatory ? "! " : " ");
  return out;
}

inline std::string format(const std::vector<std::size_t>& ends) {
  std::string out;
  for (const std::size_t end : ends)
    out += std::to_string(end) + " ";
  return out;
}

}  // namespace brenlow::reference
