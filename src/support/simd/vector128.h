// The one vocabulary of sixteen-byte vectors the fast paths are written in,
// and the one gate for it: SSE2 on x86-64 (sse2.h), SIMD128 in the wasm32
// build with -msimd128 (simd128.h). Where either is there this defines
// BRENLOW_HAS_VECTOR128 and names its operations brenlow::simd::vector128;
// elsewhere (aarch64, the scalar wasm32 module) every path takes the scalar
// form it keeps beside its vector one.
#pragma once

#if defined(__SSE2__)

#include "support/simd/sse2.h"

#define BRENLOW_HAS_VECTOR128 1
namespace brenlow::simd {
namespace vector128 = sse2;
}  // namespace brenlow::simd

#elif defined(__wasm_simd128__)

#include "support/simd/simd128.h"

#define BRENLOW_HAS_VECTOR128 1
namespace brenlow::simd {
namespace vector128 = simd128;
}  // namespace brenlow::simd

#endif
