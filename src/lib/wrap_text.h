// The body of the exported `wrap`, with the line limit as a parameter so
// that the limit can be exercised without billions of lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "brenlow_native_tools.h"

namespace brenlow {

// The most lines a record can count.
inline constexpr std::size_t kMaxLines = UINT32_MAX;

// Wraps `text`, well-formed UTF-8 already cut at its first NUL. Null when it
// would make more than `max_lines` lines; nothing is left allocated then.
WrappedLines* wrap_text(std::string_view text, std::uint32_t width, std::size_t max_lines) noexcept;

}  // namespace brenlow
