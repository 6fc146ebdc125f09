// measure() 32 bytes at a time. The bytes up to the first aligned block are
// checked a sequence at a time (utf8_scalar.h); then each aligned block is
// read whole: one of ASCII alone, without a NUL, needs only a look at
// whether the block before left a sequence open; any other is checked with
// the lookups of utf8_lookup_tables.h, and looked at for a NUL in the same
// test. The block that holds the NUL is finished a sequence at a time again,
// so that nothing after the NUL is taken for text.
//
// Compiled with -mavx2. Every function here that holds AVX2 code has
// internal linkage, and nothing inline from other headers or the C++ library
// is called (the tables are plain arrays), so no copy of a function that
// other files share can come from here with AVX2 instructions in it.
#include "support/utf8_avx2.h"

#include <immintrin.h>

#include <cstdint>

#include "support/reads_whole_blocks.h"
#include "support/utf8.h"
#include "support/utf8_lookup_tables.h"
#include "support/utf8_scalar.h"

namespace brenlow::utf8 {

namespace {

constexpr std::uintptr_t kBlockBytes = 32;

__m256i all(std::uint8_t byte) noexcept {
  return _mm256_set1_epi8(static_cast<char>(byte));
}

// A table of sixteen bytes in both halves, for looking up nibbles.
__m256i table(const std::uint8_t (&bytes)[16]) noexcept {
  return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
}

// Nonzero bytes wherever `block`, with the 32 bytes before it in `before`,
// is not well-formed, as far as the bytes of `block` and the three before it
// tell (a sequence that goes on past `block` is not yet wrong).
__m256i flag_errors(__m256i before, __m256i block) noexcept {
  // The bytes one, two and three places back: the last sixteen of `before`
  // and the first of `block` are shifted in across the middle of the vector.
  const __m256i across = _mm256_permute2x128_si256(before, block, 0x21);
  const __m256i back1 = _mm256_alignr_epi8(block, across, 15);
  const __m256i back2 = _mm256_alignr_epi8(block, across, 14);
  const __m256i back3 = _mm256_alignr_epi8(block, across, 13);

  const __m256i low_nibble = all(0x0F);
  const __m256i flags = _mm256_and_si256(
      _mm256_and_si256(
          _mm256_shuffle_epi8(table(lookup::kTables.first_high),
                              _mm256_and_si256(_mm256_srli_epi16(back1, 4), low_nibble)),
          _mm256_shuffle_epi8(table(lookup::kTables.first_low),
                              _mm256_and_si256(back1, low_nibble))),
      _mm256_shuffle_epi8(table(lookup::kTables.second_high),
                          _mm256_and_si256(_mm256_srli_epi16(block, 4), low_nibble)));

  // From the thresholds on, the saturating subtraction leaves the top bit
  // set: those bytes must be a continuation after a continuation.
  const __m256i third = _mm256_subs_epu8(back2, all(lookup::kThreeOrMoreFrom - 0x80));
  const __m256i fourth = _mm256_subs_epu8(back3, all(lookup::kFourFrom - 0x80));
  const __m256i must_continue =
      _mm256_and_si256(_mm256_or_si256(third, fourth), all(lookup::kTwoContinuations));
  return _mm256_xor_si256(flags, must_continue);
}

// Nonzero when the last bytes of `block` start a sequence that goes on past
// it.
__m256i goes_on(__m256i block) noexcept {
  const __m256i below = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                         -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                         static_cast<char>(lookup::kGoesOnFromThirdToLast - 1),
                                         static_cast<char>(lookup::kGoesOnFromSecondToLast - 1),
                                         static_cast<char>(lookup::kGoesOnFromLast - 1));
  return _mm256_subs_epu8(block, below);
}

// utf8::is_continuation() again, as this file may call no inline function
// that other files share (see the top of the file).
bool is_continuation_byte(unsigned char byte) noexcept {
  return (byte & 0xC0u) == 0x80u;
}

// The text from `begin` is well-formed before `block`, and a NUL lies in
// the block: byte by byte from the start of the sequence that holds the
// byte before the block, which may go on into it.
std::size_t finish(const unsigned char* begin, const unsigned char* block) noexcept {
  const unsigned char* start = block;
  if (start > begin) {
    --start;
    for (int i = 0; i < 3 && start > begin && is_continuation_byte(*start); ++i)
      --start;
  }
  return measure_from(begin, start);
}

// From `block`, aligned, with `before` holding the bytes that come before
// it, or as many of them as belong to the sequence that holds the last,
// and zero bytes in front (ASCII: a sequence boundary).
BRENLOW_READS_WHOLE_BLOCKS
std::size_t check_blocks(const unsigned char* begin, const unsigned char* block,
                         __m256i before) noexcept {
  const __m256i zero = _mm256_setzero_si256();
  __m256i pending = goes_on(before);
  for (;; block += kBlockBytes) {
    const __m256i bytes = _mm256_load_si256(reinterpret_cast<const __m256i*>(block));
    if (_mm256_movemask_epi8(_mm256_cmpgt_epi8(bytes, zero)) == -1) {
      // ASCII without a NUL: right unless a sequence was left open.
      if (!_mm256_testz_si256(pending, pending)) return kMalformed;
      before = bytes;
      continue;
    }
    const __m256i nul = _mm256_cmpeq_epi8(bytes, zero);
    const __m256i stops = _mm256_or_si256(flag_errors(before, bytes), nul);
    if (!_mm256_testz_si256(stops, stops)) {
      // What follows the NUL is no text, and may look malformed.
      if (!_mm256_testz_si256(nul, nul)) return finish(begin, block);
      return kMalformed;
    }
    pending = goes_on(bytes);
    before = bytes;
  }
}

}  // namespace

std::size_t measure_avx2(const char* text) noexcept {
  const auto* const begin = reinterpret_cast<const unsigned char*>(text);
  // Up to the first whole block, a sequence at a time.
  const auto* const first_block = reinterpret_cast<const unsigned char*>(
      (reinterpret_cast<std::uintptr_t>(begin) + kBlockBytes - 1) & ~(kBlockBytes - 1));
  std::size_t length = kMalformed;
  const unsigned char* const checked = check_until(begin, begin, first_block, length);
  if (checked == nullptr) return length;
  const auto* const block = reinterpret_cast<const unsigned char*>(
      reinterpret_cast<std::uintptr_t>(checked) & ~(kBlockBytes - 1));
  // The checks at the block's first bytes look three bytes back. When the
  // head ends at the block, zero bytes stand for those: ASCII, after which
  // a sequence starts. When its last sequence goes on into the block, that
  // sequence is checked already, but its bytes before the block (a lead and
  // at most two continuation bytes) come along, for the checks of the
  // bytes it has in the block.
  std::uint32_t last_bytes = 0;
  if (checked != block) {
    const unsigned char* start = block - 1;
    for (int i = 0; i < 2 && is_continuation_byte(*start); ++i)
      --start;
    for (; start < block; ++start)
      last_bytes = last_bytes >> 8 | std::uint32_t{*start} << 24;
  }
  return check_blocks(begin, block,
                      _mm256_setr_epi32(0, 0, 0, 0, 0, 0, 0, static_cast<int>(last_bytes)));
}

}  // namespace brenlow::utf8
