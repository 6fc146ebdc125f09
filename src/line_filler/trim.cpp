#include "line_filler/trim.h"

#include "support/utf8.h"
#include "unicode/data/properties.h"

namespace brenlow {

namespace {

// White space among ASCII: the space and TAB, LF, VT, FF, CR.
bool is_ascii_white_space(unsigned char byte) noexcept {
  return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

}  // namespace

std::string_view trim(std::string_view text) noexcept {
  const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* first = begin;
  const unsigned char* last = begin + text.size();
  // Lines usually start with a letter and end with a letter or a space, so
  // ASCII is answered before any decoding.
  while (first < last) {
    if (*first < 0x80) {
      if (!is_ascii_white_space(*first)) break;
      ++first;
      continue;
    }
    const unsigned char* next = first;
    if (!unicode::is_white_space(utf8::decode(next))) break;
    first = next;
  }
  while (last > first) {
    if (last[-1] < 0x80) {
      if (!is_ascii_white_space(last[-1])) break;
      --last;
      continue;
    }
    const unsigned char* previous = last;
    if (!unicode::is_white_space(utf8::decode_backward(first, previous))) break;
    last = previous;
  }
  return {reinterpret_cast<const char*>(first), static_cast<std::size_t>(last - first)};
}

}  // namespace brenlow
