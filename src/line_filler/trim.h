// Trimming of Unicode White_Space from both ends of a piece of text.
#pragma once

#include <string_view>

namespace brenlow {

// The slice of well-formed UTF-8 `text` between its leading and trailing
// White_Space characters (empty when `text` is all white space).
std::string_view trim(std::string_view text) noexcept;

}  // namespace brenlow
