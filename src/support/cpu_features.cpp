#include "support/cpu_features.h"

#include <stdlib.h>
#include <string.h>

namespace brenlow::cpu {

namespace {

// -1 until decided, then 0 or 1. Threads that race to decide find the same.
int avx2_chosen = -1;

bool choose_avx2() noexcept {
  if (!has_avx2()) return false;
  const char* const asked = getenv("BRENLOW_VECTORS");
  return asked == nullptr || strcmp(asked, "sse2") != 0;
}

}  // namespace

bool use_avx2() noexcept {
  int chosen = __atomic_load_n(&avx2_chosen, __ATOMIC_RELAXED);
  if (chosen < 0) {
    chosen = choose_avx2() ? 1 : 0;
    __atomic_store_n(&avx2_chosen, chosen, __ATOMIC_RELAXED);
  }
  return chosen != 0;
}

}  // namespace brenlow::cpu
