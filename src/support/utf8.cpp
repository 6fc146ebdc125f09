#include "support/utf8.h"

#include "support/ascii_blocks.h"
#include "support/utf8_scalar.h"
#if defined(BRENLOW_UTF8_AVX2)
#include "support/cpu_features.h"
#include "support/utf8_avx2.h"
#endif
#if defined(__wasm_simd128__)
#include "support/utf8_simd128.h"
#endif

namespace brenlow::utf8 {

namespace {

// What check() gives when it stops at `until`.
constexpr std::size_t kReachedUntil = kMalformed - 1;

// measure() from `p`, where a sequence starts in the text at `begin`; or
// (kBounded) kReachedUntil, with `p` moved to its end, once a sequence ends
// at or past `until`.
template <bool kBounded>
inline std::size_t check(const unsigned char* begin, const unsigned char*& p,
                         [[maybe_unused]] const unsigned char* until) noexcept {
  // One branch per sequence length, so that a run of one script takes the
  // same branches over and over. A NUL is no continuation byte, so no
  // sequence is read past the NUL that ends the text.
  for (;;) {
    if constexpr (kBounded) {
      if (p >= until) return kReachedUntil;
    }
    const unsigned char lead = *p;
    if (lead < 0x80) {
      if (lead == 0) return static_cast<std::size_t>(p - begin);
      ++p;
      // Whole blocks while they hold only ASCII and no NUL.
      if (ascii_blocks::is_block_start(p)) p = ascii_blocks::skip(p);
    } else if (lead < 0xE0) {
      if (lead < 0xC2 || !is_continuation(p[1])) return kMalformed;
      p += 2;
    } else if (lead < 0xF0) {
      const unsigned char second = p[1];
      if (second < kLeads[lead].low || second > kLeads[lead].high) return kMalformed;
      if (!is_continuation(p[2])) return kMalformed;
      p += 3;
    } else {
      if (sequence_length(p) != 4) return kMalformed;
      p += 4;
    }
  }
}

}  // namespace

std::size_t measure_scalar(const char* text) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  return check<false>(p, p, nullptr);
}

std::size_t measure_from(const unsigned char* begin, const unsigned char* p) noexcept {
  return check<false>(begin, p, nullptr);
}

const unsigned char* check_until(const unsigned char* begin, const unsigned char* p,
                                 const unsigned char* until, std::size_t& length) noexcept {
  length = check<true>(begin, p, until);
  return length == kReachedUntil ? p : nullptr;
}

std::size_t measure(const char* text) noexcept {
#if defined(BRENLOW_UTF8_AVX2)
  if (cpu::use_avx2()) return measure_avx2(text);
#endif
#if defined(__wasm_simd128__)
  return measure_simd128(text);
#else
  return measure_scalar(text);
#endif
}

}  // namespace brenlow::utf8
