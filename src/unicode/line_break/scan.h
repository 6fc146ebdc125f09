// The text and limit of one walk of the line breaker, as its paths take it.
#pragma once

#include <cstddef>

namespace brenlow::unicode::line_break {

struct Scan {
  const unsigned char* begin;
  const unsigned char* end;
  // The first byte beyond the caller's limit: a break before a byte from
  // here on is beyond it.
  const unsigned char* stop;
};

constexpr const unsigned char* stop_for(const unsigned char* begin, const unsigned char* end,
                                        std::size_t limit) {
  return limit < static_cast<std::size_t>(end - begin) ? begin + limit + 1 : end;
}

}  // namespace brenlow::unicode::line_break
