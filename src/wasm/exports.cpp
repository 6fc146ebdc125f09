// What the wasm32 module exports beside `wrap` and `wrap_free` (lib/wrap.cpp):
// blocks for the host's own buffers, and the lines of a text as spans of it.
// docs/wasm.md describes each export for hosts.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "brenlow_native_tools.h"
#include "lib/line_spans.h"
#include "support/allocate.h"
#include "support/simd/vector128.h"
#include "support/utf8.h"
#include "wasm/heap.h"

// The record as hosts read it on wasm32, 4-byte pointers: 12 bytes.
static_assert(sizeof(WrappedLines) == 12);
static_assert(alignof(WrappedLines) == 4);
static_assert(offsetof(WrappedLines, lines) == 0);
static_assert(offsetof(WrappedLines, count) == 4);
static_assert(offsetof(WrappedLines, capacity) == 8);

namespace {

// The UTF-16 code units of UTF-8 bytes: one for each byte that starts a
// sequence, and one more for each sequence of four bytes.
std::size_t utf16_units(const unsigned char* p, const unsigned char* end) noexcept {
  std::size_t units = 0;
#if defined(BRENLOW_HAS_VECTOR128)
  namespace vec = brenlow::simd::vector128;
  for (; end - p >= vec::kWidth; p += vec::kWidth) {
    const vec::Bytes bytes = vec::load(p);
    const unsigned continuations =
        vec::top_bits(vec::equal(vec::both(bytes, vec::all(0xC0)), vec::all(0x80)));
    const unsigned fours = vec::top_bits(vec::at_least(bytes, 0xF0));
    units += static_cast<std::size_t>(vec::kWidth - __builtin_popcount(continuations) +
                                      __builtin_popcount(fours));
  }
#endif
  for (; p < end; ++p)
    units += static_cast<std::size_t>((*p & 0xC0) != 0x80) + static_cast<std::size_t>(*p >= 0xF0);
  return units;
}

// The block brenlow_spans returns: the count, then an offset and a length
// per line, grown by doubling.
class Spans {
 public:
  void put(std::size_t offset, std::size_t length) noexcept {
    if (used_ + 2 > capacity_) {
      capacity_ *= 2;
      words_ = static_cast<std::uint32_t*>(
          brenlow::memory::reallocate(words_, capacity_ * sizeof(std::uint32_t)));
    }
    words_[used_++] = static_cast<std::uint32_t>(offset);
    words_[used_++] = static_cast<std::uint32_t>(length);
  }
  std::uint32_t* finish() noexcept {
    words_[0] = static_cast<std::uint32_t>((used_ - 1) / 2);
    return words_;
  }

 private:
  std::size_t capacity_ = 31;
  std::size_t used_ = 1;
  std::uint32_t* words_ =
      static_cast<std::uint32_t*>(brenlow::memory::allocate(capacity_ * sizeof(std::uint32_t)));
};

}  // namespace

extern "C" {

// A block of `size` bytes, 8-byte aligned, for the host's text; 0 when the
// memory cannot grow far enough (the host can refuse the call then).
void* brenlow_alloc(std::size_t size) noexcept {
  return brenlow::wasm::heap::allocate(size);
}

// Returns a block from brenlow_alloc or brenlow_spans; 0 is ignored.
void brenlow_free(void* block) noexcept {
  brenlow::wasm::heap::release(block);
}

// The lines of the `length` bytes at `text` at `width`, the same as `wrap`
// gives, as [count, offset, length, offset, length, ...]: in bytes, or in
// UTF-16 code units when `utf16` is 1. `text` must have room for one byte
// more, where a NUL is written (a text that does not fit in the memory
// traps). 0 when the bytes are not well-formed UTF-8 or hold a NUL.
std::uint32_t* brenlow_spans(char* text, std::size_t length, std::uint32_t width,
                             std::uint32_t utf16) noexcept {
  // A text that would run past the end of the address space is no text.
  if (reinterpret_cast<std::uintptr_t>(text) + length < reinterpret_cast<std::uintptr_t>(text))
    __builtin_trap();
  text[length] = '\0';
  if (brenlow::utf8::measure(text) != length) return nullptr;
  Spans spans;
  const std::string_view view(text, length);
  if (utf16 == 0) {
    brenlow::for_each_line_span_of_well_formed(
        view, width, [&](std::size_t offset, std::size_t size) { spans.put(offset, size); });
    return spans.finish();
  }
  // The lines come in order, so the units are counted once, up to each
  // line's start and then over the line.
  const auto* const bytes = reinterpret_cast<const unsigned char*>(text);
  std::size_t byte_at = 0;
  std::size_t unit_at = 0;
  brenlow::for_each_line_span_of_well_formed(
      view, width, [&](std::size_t offset, std::size_t size) {
        unit_at += utf16_units(bytes + byte_at, bytes + offset);
        const std::size_t units = utf16_units(bytes + offset, bytes + offset + size);
        spans.put(unit_at, units);
        unit_at += units;
        byte_at = offset + size;
      });
  return spans.finish();
}

}  // extern "C"
