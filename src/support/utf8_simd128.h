// measure() with SIMD128, 16 bytes at a time: the wasm32 module built with
// -msimd128 takes it in place of the scalar check (utf8_simd128.cpp).
#pragma once

#include <cstddef>

namespace brenlow::utf8 {

std::size_t measure_simd128(const char* text) noexcept;

}  // namespace brenlow::utf8
