// measure() a vector of bytes at a time, written once for the two files
// that compile it: utf8_avx2.cpp (32 bytes, AVX2) and utf8_simd128.cpp (16
// bytes, SIMD128 in the wasm32 module). The bytes up to the first aligned
// block are checked a sequence at a time (utf8_scalar.h); then each aligned
// block is read whole: one of ASCII alone, without a NUL, needs only a look
// at whether the block before left a sequence open; any other is checked
// with the lookups of utf8_lookup_tables.h, and looked at for a NUL in the
// same test. The block that holds the NUL is finished a sequence at a time
// again, so that nothing after the NUL is taken for text.
//
// Everything here is a member of a template on the vocabulary `V` of the
// file that includes it, whose type has internal linkage there: so every
// function made from here belongs to that file alone, and none compiled
// for AVX2 can stand in for a function that other files share (see
// utf8_avx2.cpp). For the same reason nothing inline from other headers is
// called but V's own operations. `V` gives:
//   Bytes, kWidth                  the vector and its width in bytes
//   load_aligned, zero, all, both, either, differ, equal, greater (signed),
//   subtract_saturated (unsigned), none (every byte 0), table, lookup
//                                  as in support/simd/
//   high_nibbles(a)                each byte's high nibble
//   back<N>(a, before)             the bytes of `a` moved up by N (1..3),
//                                  the first N taking the last of `before`
//   all_positive(a)                every byte in 1..0x7F (ASCII, no NUL)
//   ending(third, second, last)    0xFF but in the last three bytes
//   ending_word(word)              0 but the last four bytes, `word`
//   kGroup                         the blocks checked together (1: none)
//   least(group), least_unsigned(group)
//                                  the least of each byte of kGroup blocks,
//                                  signed and unsigned (with kGroup > 1)
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/reads_whole_blocks.h"
#include "support/utf8.h"
#include "support/utf8_lookup_tables.h"
#include "support/utf8_scalar.h"

namespace brenlow::utf8 {

template <class V>
struct VectorCheck {
  using Bytes = typename V::Bytes;
  static constexpr std::uintptr_t kBlockBytes = V::kWidth;

  // Nonzero bytes wherever `block`, with the bytes before it in `before`,
  // is not well-formed, as far as the bytes of `block` and the three before
  // it tell (a sequence that goes on past `block` is not yet wrong).
  static Bytes flag_errors(Bytes before, Bytes block) noexcept {
    const Bytes back1 = V::template back<1>(block, before);
    const Bytes back2 = V::template back<2>(block, before);
    const Bytes back3 = V::template back<3>(block, before);

    const Bytes flags = V::both(
        V::both(V::lookup(V::table(lookup::kTables.first_high), V::high_nibbles(back1)),
                V::lookup(V::table(lookup::kTables.first_low), V::both(back1, V::all(0x0F)))),
        V::lookup(V::table(lookup::kTables.second_high), V::high_nibbles(block)));

    // From the thresholds on, the saturating subtraction leaves the top bit
    // set: those bytes must be a continuation after a continuation.
    const Bytes third = V::subtract_saturated(back2, V::all(lookup::kThreeOrMoreFrom - 0x80));
    const Bytes fourth = V::subtract_saturated(back3, V::all(lookup::kFourFrom - 0x80));
    const Bytes must_continue =
        V::both(V::either(third, fourth), V::all(lookup::kTwoContinuations));
    return V::differ(flags, must_continue);
  }

  // Nonzero when the last bytes of `block` start a sequence that goes on
  // past it.
  static Bytes goes_on(Bytes block) noexcept {
    return V::subtract_saturated(
        block, V::ending(lookup::kGoesOnFromThirdToLast - 1, lookup::kGoesOnFromSecondToLast - 1,
                         lookup::kGoesOnFromLast - 1));
  }

  // utf8::is_continuation() again, as this may call no inline function that
  // other files share.
  static bool is_continuation_byte(unsigned char byte) noexcept { return (byte & 0xC0u) == 0x80u; }

  // The text from `begin` is well-formed before `block`, and a NUL lies in
  // the block: byte by byte from the start of the sequence that holds the
  // byte before the block, which may go on into it.
  static std::size_t finish(const unsigned char* begin, const unsigned char* block) noexcept {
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
  static std::size_t check_blocks(const unsigned char* begin, const unsigned char* block,
                                  Bytes before) noexcept {
    Bytes pending = goes_on(before);
    for (;; block += kBlockBytes) {
      if constexpr (V::kGroup > 1) {
        // A group of blocks at once, aligned to its size so that it lies in
        // one page as a block does: skipped when ASCII without a NUL, else
        // checked whole, with one branch for the group; only a group that
        // holds a NUL or an error is taken again block by block, below.
        constexpr std::uintptr_t kGroupBytes = kBlockBytes * V::kGroup;
        if ((reinterpret_cast<std::uintptr_t>(block) & (kGroupBytes - 1)) == 0) {
          Bytes group[V::kGroup];
          for (int i = 0; i < V::kGroup; ++i)
            group[i] = V::load_aligned(block + i * kBlockBytes);
          if (V::all_positive(V::least(group))) {
            if (!V::none(pending)) return kMalformed;
            before = group[V::kGroup - 1];
            block += kGroupBytes - kBlockBytes;
            continue;
          }
          Bytes stops = V::equal(V::least_unsigned(group), V::zero());
          Bytes previous = before;
          for (int i = 0; i < V::kGroup; ++i) {
            stops = V::either(stops, flag_errors(previous, group[i]));
            previous = group[i];
          }
          if (V::none(stops)) {
            pending = goes_on(previous);
            before = previous;
            block += kGroupBytes - kBlockBytes;
            continue;
          }
        }
      }
      const Bytes bytes = V::load_aligned(block);
      if (V::all_positive(bytes)) {
        // ASCII without a NUL: right unless a sequence was left open.
        if (!V::none(pending)) return kMalformed;
        before = bytes;
        continue;
      }
      const Bytes nul = V::equal(bytes, V::zero());
      const Bytes stops = V::either(flag_errors(before, bytes), nul);
      if (!V::none(stops)) {
        // What follows the NUL is no text, and may look malformed.
        if (!V::none(nul)) return finish(begin, block);
        return kMalformed;
      }
      pending = goes_on(bytes);
      before = bytes;
    }
  }

  static std::size_t measure(const char* text) noexcept {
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
    // sequence is checked already, but its bytes before the block (a lead
    // and at most two continuation bytes) come along, for the checks of the
    // bytes it has in the block.
    std::uint32_t last_bytes = 0;
    if (checked != block) {
      const unsigned char* start = block - 1;
      for (int i = 0; i < 2 && is_continuation_byte(*start); ++i)
        --start;
      for (; start < block; ++start)
        last_bytes = last_bytes >> 8 | std::uint32_t{*start} << 24;
    }
    return check_blocks(begin, block, V::ending_word(last_bytes));
  }
};

}  // namespace brenlow::utf8
