// Slicing text without exceptions.
#pragma once

#include <cstddef>
#include <string_view>

namespace brenlow {

// The bytes of `text` from `begin` up to `end` (begin <= end <= size).
// string_view::substr checks its bounds with an exception, which would
// bring the C++ runtime's exception support into the library; the callers
// here have their bounds from the text itself.
inline std::string_view slice(std::string_view text, std::size_t begin, std::size_t end) noexcept {
  return {text.data() + begin, end - begin};
}

}  // namespace brenlow
