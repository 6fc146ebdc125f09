// UAX #29 extended grapheme clusters (Unicode 13.0, GB1-GB999).
#pragma once

#include <cstddef>
#include <string_view>

#include "unicode/data/properties.h"

namespace brenlow::unicode {

// Walks the extended grapheme clusters of well-formed UTF-8 text in one
// forward pass.
class GraphemeBreaker {
 public:
  explicit GraphemeBreaker(std::string_view text) noexcept;

  // Returns the offset at which the next cluster ends, or 0 once the whole
  // text has been given.
  std::size_t next() noexcept;

 private:
  const unsigned char* const begin_;
  const unsigned char* const end_;
  const unsigned char* pos_;
};

}  // namespace brenlow::unicode
