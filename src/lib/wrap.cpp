// The exported boundary: `wrap` and `wrap_free`, and the record between them.
#include "brenlow_native_tools.h"
#include "lib/wrap_text.h"
#include "line_filler/fill_lines.h"
#include "support/allocate.h"
#include "support/line_list.h"
#include "support/utf8.h"

namespace brenlow {

WrappedLines* wrap_text(std::string_view text, std::uint32_t width,
                        std::size_t max_lines) noexcept {
  LineList lines(max_lines);
  fill_lines(text, width, lines);
  // Too many lines for the record to count: the list releases them.
  if (lines.overflowed()) return nullptr;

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
  // The whole text is measured and checked before anything is allocated.
  const std::size_t length = brenlow::utf8::measure(text);
  if (length == brenlow::utf8::kMalformed) return nullptr;
  return brenlow::wrap_text(std::string_view(text, length), width, brenlow::kMaxLines);
}

BRENLOW_NATIVE_TOOLS_API void wrap_free(WrappedLines* record) BRENLOW_NATIVE_TOOLS_NOEXCEPT {
  if (record == nullptr) return;
  brenlow::release_lines(record->lines, record->count);
  brenlow::memory::release(record);
}

}  // extern "C"
