// measure() with AVX2, 32 bytes at a time: compiled apart, for AVX2 alone
// (support/utf8_avx2.cpp), and called only on processors that have it.
// This header itself holds no AVX2 code.
#pragma once

#include <cstddef>

namespace brenlow::utf8 {

std::size_t measure_avx2(const char* text) noexcept;

}  // namespace brenlow::utf8
