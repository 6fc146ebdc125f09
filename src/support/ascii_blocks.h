// Skipping runs of ASCII in NUL-terminated text a block at a time: the
// speed-only part of measuring and checking a text, which the byte-by-byte
// rules in utf8.h decide alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "support/reads_whole_blocks.h"
#include "support/simd/vector128.h"

namespace brenlow::utf8::ascii_blocks {

inline constexpr std::size_t kBlockBytes = 32;

inline bool is_block_start(const unsigned char* p) noexcept {
  return (reinterpret_cast<std::uintptr_t>(p) & (kBlockBytes - 1)) == 0;
}

// True when the 32-byte block at `p` holds a NUL or a byte from 0x80.
#if defined(BRENLOW_HAS_VECTOR128)
BRENLOW_READS_WHOLE_BLOCKS inline bool stops(const unsigned char* p) noexcept {
  namespace vec = simd::vector128;
  const vec::Bytes low = vec::load_aligned(p);
  const vec::Bytes high = vec::load_aligned(p + 16);
  // A byte from 0x80 has its top bit set already; a NUL gets it from the
  // comparison.
  const vec::Bytes marked = vec::either(vec::either(low, vec::equal(low, vec::zero())),
                                        vec::either(high, vec::equal(high, vec::zero())));
  return vec::top_bits(marked) != 0;
}
#else
BRENLOW_READS_WHOLE_BLOCKS inline bool stops(const unsigned char* p) noexcept {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kTops = 0x8080808080808080u;
  std::uint64_t words[4];
  std::memcpy(words, p, sizeof words);
  std::uint64_t marked = 0;
  // A byte from 0x80 has its top bit set; subtracting one sets it in a NUL
  // (and, through the borrow, perhaps in the bytes above one of those, which
  // only stops the block that holds it anyway).
  for (const std::uint64_t word : words)
    marked |= word | (word - kOnes);
  return (marked & kTops) != 0;
}
#endif

// From `p`, the start of a block: the start of the first block that holds
// a NUL or a byte from 0x80, which the caller then reads byte by byte.
BRENLOW_READS_WHOLE_BLOCKS inline const unsigned char* skip(const unsigned char* p) noexcept {
  while (!stops(p))
    p += kBlockBytes;
  return p;
}

}  // namespace brenlow::utf8::ascii_blocks
