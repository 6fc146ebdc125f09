// UAX #14 line-break opportunities (Unicode 13.0, default rules LB1-LB31).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "unicode/properties.h"

namespace brenlow::unicode {

struct BreakOpportunity {
  std::size_t offset;  // where the next line would begin; never 0
  bool mandatory;      // LB4/LB5 (and the end of the text, LB3)
};

// Walks the break opportunities of well-formed UTF-8 text in one forward
// pass. Every rule that the annex states over a run of unbounded length is
// decided from state carried forward, so the cost is linear in the text.
class LineBreaker {
 public:
  explicit LineBreaker(std::string_view text) noexcept;

  // Stores the next opportunity and returns true, or returns false when all
  // have been given. The last opportunity of a non-empty text is its end.
  bool next(BreakOpportunity& out) noexcept;

 private:
  const unsigned char* const begin_;
  const unsigned char* const end_;
  const unsigned char* pos_;
};

}  // namespace brenlow::unicode
