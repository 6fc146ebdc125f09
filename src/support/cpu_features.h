// What the processor running the library can do, and which of the vector
// kernels the library runs: chosen once per process.
#pragma once

namespace brenlow::cpu {

// True when the processor has AVX2. Cheap once libgcc has filled in its
// table of features; __builtin_cpu_init() is idempotent and makes the
// answer right even when asked before constructors have run.
inline bool has_avx2() noexcept {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

// Whether the AVX2 kernels run (those the build has): when the processor
// has AVX2. Decided on the first call and kept for the life of the process.
bool use_avx2() noexcept;

// From now on the SSE2 kernels run, whatever the processor has: for the
// tests, which link the library's objects and so run both kernels from one
// build. Not exported; nothing in the library calls it.
void keep_to_sse2() noexcept;

}  // namespace brenlow::cpu
