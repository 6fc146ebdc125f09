// The one place where the library obtains and returns memory.
//
// Allocation never fails from the caller's point of view: when the system
// has no memory left, the process is ended with a notice on standard error,
// so no partial result ever reaches a host.
#pragma once

#include <cstddef>

namespace brenlow::memory {

// A block of at least one byte; `bytes` may be 0.
[[nodiscard]] void* allocate(std::size_t bytes) noexcept;

// Resizes a block from `allocate` or `reallocate` (null allocates afresh).
[[nodiscard]] void* reallocate(void* block, std::size_t bytes) noexcept;

// Returns a block from `allocate` or `reallocate`; null is ignored.
void release(void* block) noexcept;

// Writes "memory allocation of <bytes> bytes failed" and a line feed to
// standard error and ends the process abnormally.
[[noreturn]] void out_of_memory(std::size_t bytes) noexcept;

}  // namespace brenlow::memory
