// The exported boundary: `wrap` and `wrap_free`, and the record between them.
#include <cstring>

#include "brenlow_native_tools.h"
#include "lib/wrap_text.h"
#include "line_filler/fill_lines.h"
#include "support/allocate.h"
#include "support/line_list.h"

namespace brenlow {

WrappedLines* wrap_text(std::string_view text, std::uint32_t width,
                        std::size_t max_lines) noexcept {
  // The text is checked for well-formed UTF-8 in the same pass that finds
  // the lines; on failure the list releases what it holds.
  LineList lines(max_lines, text.size());
  if (!fill_lines(text, width, lines) || lines.overflowed()) return nullptr;

  auto* record = static_cast<WrappedLines*>(memory::allocate(sizeof(WrappedLines)));
  const auto count = static_cast<std::uint32_t>(lines.size());
  record->lines = lines.take_lines();
  record->count = count;
  record->capacity = count;
  return record;
}

}  // namespace brenlow

extern "C" {

BRENLOW_NATIVE_TOOLS_API WrappedLines* wrap(const char* text,
                                            uint32_t width) BRENLOW_NATIVE_TOOLS_NOEXCEPT {
  if (text == nullptr) return nullptr;
  return brenlow::wrap_text(std::string_view(text, std::strlen(text)), width, brenlow::kMaxLines);
}

BRENLOW_NATIVE_TOOLS_API void wrap_free(WrappedLines* record) BRENLOW_NATIVE_TOOLS_NOEXCEPT {
  if (record == nullptr) return;
  // The lines and the array go together; a record without lines has neither.
  brenlow::release_lines(record->lines, record->count);
  brenlow::memory::release(record);
}

}  // extern "C"
