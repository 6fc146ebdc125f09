// Linked into the tests that are run a second time on the SSE2 kernels:
// with BRENLOW_TEST_KERNELS=sse2 in the test's environment, the library's
// objects run their SSE2 kernels even where the processor has AVX2. The
// library itself reads no environment; only this test code does.
#include <cstdlib>
#include <cstring>

#include "support/cpu_features.h"

namespace {

// Before main(), so before any test has asked which kernels run.
[[maybe_unused]] const bool kKeptToSse2 = [] {
  const char* const asked = std::getenv("BRENLOW_TEST_KERNELS");
  const bool sse2 = asked != nullptr && std::strcmp(asked, "sse2") == 0;
  if (sse2) brenlow::cpu::keep_to_sse2();
  return sse2;
}();

}  // namespace
