#include "support/cpu_features.h"

namespace brenlow::cpu {

namespace {

// -1 until decided, then 0 or 1. Threads that race to decide find the same.
int avx2_chosen = -1;

}  // namespace

bool use_avx2() noexcept {
  int chosen = __atomic_load_n(&avx2_chosen, __ATOMIC_RELAXED);
  if (chosen < 0) {
    chosen = has_avx2() ? 1 : 0;
    __atomic_store_n(&avx2_chosen, chosen, __ATOMIC_RELAXED);
  }
  return chosen != 0;
}

void keep_to_sse2() noexcept {
  __atomic_store_n(&avx2_chosen, 0, __ATOMIC_RELAXED);
}

}  // namespace brenlow::cpu
