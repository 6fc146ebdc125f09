// What the wasm32 module exports beside `wrap` and `wrap_free` (lib/wrap.cpp):
// blocks of its memory for the host's own buffers, above all the text it
// hands to `wrap`. docs/wasm.md describes each export for hosts.
#include <cstddef>

#include "brenlow_native_tools.h"
#include "wasm/heap.h"

// The record as hosts read it on wasm32, 4-byte pointers: 12 bytes.
static_assert(sizeof(WrappedLines) == 12);
static_assert(alignof(WrappedLines) == 4);
static_assert(offsetof(WrappedLines, lines) == 0);
static_assert(offsetof(WrappedLines, count) == 4);
static_assert(offsetof(WrappedLines, capacity) == 8);

extern "C" {

// A block of `size` bytes, 8-byte aligned, for the host's text; 0 when the
// memory cannot grow far enough (the host can refuse the call then).
void* brenlow_alloc(std::size_t size) noexcept {
  return brenlow::wasm::heap::allocate(size);
}

// Returns a block from brenlow_alloc; 0 is ignored. A host has no other way
// to give its text's block back.
void brenlow_free(void* block) noexcept {
  brenlow::wasm::heap::release(block);
}

}  // extern "C"
