// The library's fast break services, run to the end of a text and collected
// in the shapes the reference model gives, so that the two can be compared.
// Kept apart from the model, which must not see these headers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "reference_model.h"
#include "unicode/grapheme/grapheme_breaker.h"
#include "unicode/line_break/line_breaker.h"

namespace brenlow::reference {

inline std::vector<LineBreak> fast_line_breaks(std::string_view text) {
  std::vector<LineBreak> breaks;
  unicode::LineBreaker breaker(text);
  unicode::BreakOpportunity opportunity;
  // Bounded, so that a breaker that never stops fails instead of hanging.
  while (breaks.size() <= text.size() && breaker.next(opportunity))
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
