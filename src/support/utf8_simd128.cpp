// measure() 16 bytes at a time with SIMD128, as utf8_avx2.cpp does it 32
// bytes at a time on x86-64, with the same lookups (utf8_lookup_tables.h):
// the bytes up to the first aligned block a sequence at a time
// (utf8_scalar.h); then each aligned block whole, one of ASCII alone
// without a NUL by a look at whether the block before left a sequence
// open, any other by the lookups, with its NUL in the same test; and the
// block that holds the NUL a sequence at a time again, so that nothing
// after the NUL is taken for text. Compiled into the SIMD128 module alone.
#if defined(__wasm_simd128__)

#include "support/utf8_simd128.h"

#include <cstdint>

#include "support/reads_whole_blocks.h"
#include "support/simd/simd128.h"
#include "support/utf8.h"
#include "support/utf8_lookup_tables.h"
#include "support/utf8_scalar.h"

namespace brenlow::utf8 {

namespace {

constexpr std::uintptr_t kBlockBytes = 16;

namespace simd128 = simd::simd128;
using simd128::Bytes;

// Nonzero bytes wherever `block`, with the 16 bytes before it in `before`,
// is not well-formed, as far as the bytes of `block` and the three before it
// tell (a sequence that goes on past `block` is not yet wrong).
Bytes flag_errors(Bytes before, Bytes block) noexcept {
  const Bytes back1 = simd128::back<1>(block, before);
  const Bytes back2 = simd128::back<2>(block, before);
  const Bytes back3 = simd128::back<3>(block, before);

  const Bytes flags = simd128::both(
      simd128::both(
          simd128::lookup(simd128::table(lookup::kTables.first_high), simd128::high_nibbles(back1)),
          simd128::lookup(simd128::table(lookup::kTables.first_low),
                          simd128::both(back1, simd128::all(0x0F)))),
      simd128::lookup(simd128::table(lookup::kTables.second_high), simd128::high_nibbles(block)));

  // From the thresholds on, the saturating subtraction leaves the top bit
  // set: those bytes must be a continuation after a continuation.
  const Bytes third =
      simd128::subtract_saturated(back2, simd128::all(lookup::kThreeOrMoreFrom - 0x80));
  const Bytes fourth = simd128::subtract_saturated(back3, simd128::all(lookup::kFourFrom - 0x80));
  const Bytes must_continue =
      simd128::both(simd128::either(third, fourth), simd128::all(lookup::kTwoContinuations));
  return simd128::differ(flags, must_continue);
}

// Nonzero when the last bytes of `block` start a sequence that goes on past
// it.
Bytes goes_on(Bytes block) noexcept {
  const Bytes below =
      wasm_u8x16_make(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                      lookup::kGoesOnFromThirdToLast - 1, lookup::kGoesOnFromSecondToLast - 1,
                      lookup::kGoesOnFromLast - 1);
  return simd128::subtract_saturated(block, below);
}

// The text from `begin` is well-formed before `block`, and a NUL lies in
// the block: byte by byte from the start of the sequence that holds the
// byte before the block, which may go on into it.
std::size_t finish(const unsigned char* begin, const unsigned char* block) noexcept {
  const unsigned char* start = block;
  if (start > begin) {
    --start;
    for (int i = 0; i < 3 && start > begin && is_continuation(*start); ++i)
      --start;
  }
  return measure_from(begin, start);
}

// From `block`, aligned, with `before` holding the bytes that come before
// it, or as many of them as belong to the sequence that holds the last,
// and zero bytes in front (ASCII: a sequence boundary).
BRENLOW_READS_WHOLE_BLOCKS
std::size_t check_blocks(const unsigned char* begin, const unsigned char* block,
                         Bytes before) noexcept {
  Bytes pending = goes_on(before);
  for (;; block += kBlockBytes) {
    const Bytes bytes = simd128::load_aligned(block);
    if (simd128::every(simd128::greater(bytes, simd128::zero()))) {
      // ASCII without a NUL: right unless a sequence was left open.
      if (!simd128::none(pending)) return kMalformed;
      before = bytes;
      continue;
    }
    const Bytes nul = simd128::equal(bytes, simd128::zero());
    const Bytes stops = simd128::either(flag_errors(before, bytes), nul);
    if (!simd128::none(stops)) {
      // What follows the NUL is no text, and may look malformed.
      if (!simd128::none(nul)) return finish(begin, block);
      return kMalformed;
    }
    pending = goes_on(bytes);
    before = bytes;
  }
}

}  // namespace

std::size_t measure_simd128(const char* text) noexcept {
  const auto* const begin = reinterpret_cast<const unsigned char*>(text);
  // Up to the first whole block, a sequence at a time.
  const auto* const first_block = reinterpret_cast<const unsigned char*>(
      (reinterpret_cast<std::uintptr_t>(begin) + kBlockBytes - 1) & ~(kBlockBytes - 1));
  std::size_t length = kMalformed;
  const unsigned char* const checked = check_until(begin, begin, first_block, length);
  if (checked == nullptr) return length;
  const auto* const block = reinterpret_cast<const unsigned char*>(
      reinterpret_cast<std::uintptr_t>(checked) & ~(kBlockBytes - 1));
  // The checks at the block's first bytes look three bytes back: zero bytes
  // (ASCII) when the head ends at the block, else the bytes before the
  // block of the sequence that goes on into it, which is checked already.
  std::uint32_t last_bytes = 0;
  if (checked != block) {
    const unsigned char* start = block - 1;
    for (int i = 0; i < 2 && is_continuation(*start); ++i)
      --start;
    for (; start < block; ++start)
      last_bytes = last_bytes >> 8 | std::uint32_t{*start} << 24;
  }
  return check_blocks(begin, block, wasm_u32x4_make(0, 0, 0, last_bytes));
}

}  // namespace brenlow::utf8

#endif
