// measure() 32 bytes at a time. The bytes up to the first aligned block are
// checked a sequence at a time (utf8_scalar.h); then each aligned block is
// read whole, and from the first group of four aligned blocks on four at a
// time: a group of ASCII alone, without a NUL, needs only a look at whether
// the block before left a sequence open; any other block is checked with
// the lookups of utf8_lookup_tables.h, and looked at for a NUL in the same
// test. The block that holds the NUL is finished a sequence at a time again,
// so that nothing after the NUL is taken for text.
//
// Compiled with -mavx2. Every function here that holds AVX2 code has
// internal linkage, and nothing inline from other headers or the C++ library
// is called (the tables are plain arrays) but the vector operations of
// support/simd/avx2.h, which only files compiled for AVX2 include; so no
// copy of a function that other files share can come from here with AVX2
// instructions in it.
#include "support/utf8_avx2.h"

#include <cstdint>

#include "support/reads_whole_blocks.h"
#include "support/simd/avx2.h"
#include "support/utf8.h"
#include "support/utf8_lookup_tables.h"
#include "support/utf8_scalar.h"

namespace brenlow::utf8 {

namespace {

constexpr std::uintptr_t kBlockBytes = 32;

namespace avx2 = simd::avx2;
using avx2::Bytes;

// Nonzero bytes wherever `block`, with the 32 bytes before it in `before`,
// is not well-formed, as far as the bytes of `block` and the three before it
// tell (a sequence that goes on past `block` is not yet wrong).
Bytes flag_errors(Bytes before, Bytes block) noexcept {
  // The bytes one, two and three places back: the last sixteen of `before`
  // and the first of `block` are shifted in across the middle of the vector.
  const Bytes before_block = avx2::across(before, block);
  const Bytes back1 = avx2::back<1>(block, before_block);
  const Bytes back2 = avx2::back<2>(block, before_block);
  const Bytes back3 = avx2::back<3>(block, before_block);

  const Bytes low_nibble = avx2::all(0x0F);
  const Bytes flags = avx2::both(
      avx2::both(
          avx2::lookup(avx2::table(lookup::kTables.first_high),
                       avx2::both(avx2::shift_right_4(back1), low_nibble)),
          avx2::lookup(avx2::table(lookup::kTables.first_low), avx2::both(back1, low_nibble))),
      avx2::lookup(avx2::table(lookup::kTables.second_high),
                   avx2::both(avx2::shift_right_4(block), low_nibble)));

  // From the thresholds on, the saturating subtraction leaves the top bit
  // set: those bytes must be a continuation after a continuation.
  const Bytes third = avx2::subtract_saturated(back2, avx2::all(lookup::kThreeOrMoreFrom - 0x80));
  const Bytes fourth = avx2::subtract_saturated(back3, avx2::all(lookup::kFourFrom - 0x80));
  const Bytes must_continue =
      avx2::both(avx2::either(third, fourth), avx2::all(lookup::kTwoContinuations));
  return avx2::differ(flags, must_continue);
}

// Nonzero when the last bytes of `block` start a sequence that goes on past
// it.
Bytes goes_on(Bytes block) noexcept {
  const Bytes below = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                       -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                       static_cast<char>(lookup::kGoesOnFromThirdToLast - 1),
                                       static_cast<char>(lookup::kGoesOnFromSecondToLast - 1),
                                       static_cast<char>(lookup::kGoesOnFromLast - 1));
  return avx2::subtract_saturated(block, below);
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
// Four blocks, aligned to their size, so that they too lie in one page.
constexpr std::uintptr_t kGroupBytes = 4 * kBlockBytes;

BRENLOW_READS_WHOLE_BLOCKS
std::size_t check_blocks(const unsigned char* begin, const unsigned char* block,
                         Bytes before) noexcept {
  Bytes pending = goes_on(before);
  // Checks one block whole; false when the text ends in it or is malformed,
  // with what measure() gives in `result`.
  const auto checked = [&](Bytes bytes, const unsigned char* at, std::size_t& result) {
    const Bytes nul = avx2::equal(bytes, avx2::zero());
    const Bytes stops = avx2::either(flag_errors(before, bytes), nul);
    if (!avx2::none(stops)) {
      // What follows the NUL is no text, and may look malformed.
      result = !avx2::none(nul) ? finish(begin, at) : kMalformed;
      return false;
    }
    pending = goes_on(bytes);
    before = bytes;
    return true;
  };
  std::size_t result = kMalformed;
  for (; (reinterpret_cast<std::uintptr_t>(block) & (kGroupBytes - 1)) != 0; block += kBlockBytes) {
    if (!checked(avx2::load_aligned(block), block, result)) return result;
  }
  // Whether a group is ASCII alone is decided for four blocks at once: in
  // text that mixes ASCII and other bytes, whether one block is ASCII is
  // hard to predict, whether four are much less so.
  for (;; block += kGroupBytes) {
    const Bytes group[4] = {avx2::load_aligned(block), avx2::load_aligned(block + kBlockBytes),
                            avx2::load_aligned(block + 2 * kBlockBytes),
                            avx2::load_aligned(block + 3 * kBlockBytes)};
    const Bytes zero = avx2::zero();
    const Bytes ascii =
        avx2::both(avx2::both(avx2::greater(group[0], zero), avx2::greater(group[1], zero)),
                   avx2::both(avx2::greater(group[2], zero), avx2::greater(group[3], zero)));
    if (avx2::top_bits(ascii) == 0xFFFFFFFFu) {
      // ASCII without a NUL: right unless a sequence was left open.
      if (!avx2::none(pending)) return kMalformed;
      before = group[3];
      continue;
    }
    for (int i = 0; i < 4; ++i) {
      if (!checked(group[i], block + i * kBlockBytes, result)) return result;
    }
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
