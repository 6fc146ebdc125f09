// The lines that the exported `wrap` gives, as strings, for tests that hold
// other ways of getting them against it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "brenlow_native_tools.h"

namespace brenlow::test {

// The lines of `text` (read up to its first NUL) at `width`, the record
// released; nothing when `wrap` gives null.
inline std::optional<std::vector<std::string>> wrapped_lines(const std::string& text,
                                                             std::uint32_t width) {
  WrappedLines* record = wrap(text.c_str(), width);
  if (record == nullptr) return std::nullopt;
  std::vector<std::string> lines(record->lines, record->lines + record->count);
  wrap_free(record);
  return lines;
}

}  // namespace brenlow::test
