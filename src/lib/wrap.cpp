// The exported boundary: `wrap` and `wrap_free`, and the record between them.
#include <cstring>

#include "brenlow_native_tools.h"
#include "lib/wrap_text.h"
#include "line_filler/fill_lines.h"
#include "support/allocate.h"
#include "support/utf8.h"

namespace brenlow {

WrappedLines* wrap_text(std::string_view text, std::uint32_t width,
                        std::size_t max_lines) noexcept {
  if (!utf8::is_well_formed(text)) return nullptr;
  LineList lines(max_lines);
  fill_lines(text, width, lines);
  if (lines.overflowed()) return nullptr;  // the list releases what it holds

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
  for (uint32_t i = 0; i < record->count; ++i)
    brenlow::memory::release(record->lines[i]);
  if (record->capacity != 0) brenlow::memory::release(record->lines);
  brenlow::memory::release(record);
}

}  // extern "C"
