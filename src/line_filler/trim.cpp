#include "line_filler/trim.h"

#include <cstddef>

#include "line_filler/white_space_bytes.h"

namespace brenlow {

namespace {

// White space among ASCII: the space and TAB, LF, VT, FF, CR.
bool is_ascii_white_space(unsigned char byte) noexcept {
  return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

// Whether the character that starts at `p` is white space; moves `p` past
// it when it is.
bool skip_white_space_forward(const unsigned char*& p) noexcept {
  if (*p < 0x80) {
    if (!is_ascii_white_space(*p)) return false;
    ++p;
    return true;
  }
  const std::size_t length = white_space_length(p);
  p += length;
  return length != 0;
}

// Whether the character that ends just before `end` is white space; moves
// `end` back to its start when it is.
bool skip_white_space_backward(const unsigned char*& end) noexcept {
  const unsigned char last = end[-1];
  if (last < 0x80) {
    if (!is_ascii_white_space(last)) return false;
    --end;
    return true;
  }
  // A lead two bytes back starts a sequence of two; else the last three are
  // those of a sequence of three, or the end of one of four.
  if (end[-2] >= 0xC0) {
    if (!is_two_byte_white_space(two_bytes(end - 2))) return false;
    end -= 2;
    return true;
  }
  if (!is_three_byte_white_space(three_bytes(end - 3))) return false;
  end -= 3;
  return true;
}

}  // namespace

std::string_view trim(std::string_view text) noexcept {
  const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* first = begin;
  const unsigned char* last = begin + text.size();
  while (first < last && skip_white_space_forward(first)) {
  }
  while (last > first && skip_white_space_backward(last)) {
  }
  return {reinterpret_cast<const char*>(first), static_cast<std::size_t>(last - first)};
}

}  // namespace brenlow
