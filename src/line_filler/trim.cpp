#include "line_filler/trim.h"

#include "support/utf8.h"
#include "unicode/properties.h"

namespace brenlow {

namespace {

// A printable ASCII byte other than the space is a whole code point that is
// not white space: the usual first and last byte of a line.
bool is_ascii_graphic(unsigned char byte) noexcept {
  return byte > 0x20 && byte < 0x7F;
}

}  // namespace

std::string_view trim(std::string_view text) noexcept {
  const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* first = begin;
  const unsigned char* last = begin + text.size();
  while (first < last && !is_ascii_graphic(*first)) {
    const unsigned char* next = first;
    if (!unicode::is_white_space(utf8::decode(next))) break;
    first = next;
  }
  while (last > first && !is_ascii_graphic(last[-1])) {
    const unsigned char* previous = last;
    if (!unicode::is_white_space(utf8::decode_backward(first, previous))) break;
    last = previous;
  }
  return {reinterpret_cast<const char*>(first), static_cast<std::size_t>(last - first)};
}

}  // namespace brenlow
