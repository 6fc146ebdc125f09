#include "line_filler/trim.h"

#include "support/utf8.h"
#include "unicode/properties.h"

namespace brenlow {

std::string_view trim(std::string_view text) noexcept {
  const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* first = begin;
  const unsigned char* last = begin + text.size();
  while (first < last) {
    const unsigned char* next = first;
    if (!unicode::is_white_space(utf8::decode(next))) break;
    first = next;
  }
  while (last > first) {
    const unsigned char* previous = last;
    if (!unicode::is_white_space(utf8::decode_backward(first, previous))) break;
    last = previous;
  }
  return {reinterpret_cast<const char*>(first), static_cast<std::size_t>(last - first)};
}

}  // namespace brenlow
