// The one place where the library obtains and returns memory.
//
// Allocation never fails from the caller's point of view: when the system
// has no memory left, the process is ended with a notice on standard error,
// so no partial result ever reaches a host.
#pragma once

#include <cstddef>
#include <cstdlib>

namespace brenlow::memory {

// Writes "memory allocation of <bytes> bytes failed" and a line feed to
// standard error and ends the process abnormally.
[[noreturn, gnu::cold]] void out_of_memory(std::size_t bytes) noexcept;

// A block of at least one byte; `bytes` may be 0. Inline: a call makes one
// block per line.
[[nodiscard]] inline void* allocate(std::size_t bytes) noexcept {
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (block == nullptr) [[unlikely]]
    out_of_memory(bytes);
  return block;
}

// Resizes a block from `allocate` or `reallocate` (null allocates afresh).
[[nodiscard]] void* reallocate(void* block, std::size_t bytes) noexcept;

// Returns a block from `allocate` or `reallocate`; null is ignored.
inline void release(void* block) noexcept {
  std::free(block);
}

}  // namespace brenlow::memory
