// The wasm32 module's heap (heap.cpp), which also serves as its malloc,
// realloc and free. Each block is 8-byte aligned; null when the memory
// cannot grow far enough.
#pragma once

#include <cstddef>

namespace brenlow::wasm::heap {

[[nodiscard]] void* allocate(std::size_t bytes) noexcept;
// Null is ignored. A block that is not in use traps.
void release(void* block) noexcept;
// As realloc: in place when the block, or the block with the free room
// after it, holds `bytes`; else moved. Null leaves the block as it was.
[[nodiscard]] void* resize(void* block, std::size_t bytes) noexcept;

}  // namespace brenlow::wasm::heap
