// The benchmark's reference: the same wrapping algorithm as the library,
// written on ICU's line and character break iterators over UTF-8 UText.
// Linked into the benchmarks only, never into the library.
#pragma once

#include <cstdint>

#include "brenlow_native_tools.h"

namespace bench {

// Same contract as `wrap`: null for null or malformed text; release the
// record with icu_wrap_free.
WrappedLines* icu_wrap(const char* text, std::uint32_t width);
void icu_wrap_free(WrappedLines* record);

}  // namespace bench
