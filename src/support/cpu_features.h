// What the processor running the library can do, for the paths that are
// chosen per call.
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

}  // namespace brenlow::cpu
