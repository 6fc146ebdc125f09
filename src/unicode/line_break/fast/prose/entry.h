// The path for prose (kinds.h) 16 or 32 bytes at a time: SSE2 (or SIMD128 in
// the wasm32 build), or AVX2 when the processor has it.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "support/simd/vector128.h"
#include "unicode/line_break/byte_sets.h"
#include "unicode/line_break/fast/prose/chunks.h"
#include "unicode/line_break/fast/prose/classify_sse2.h"
#include "unicode/line_break/fast/prose/tables.h"
#include "unicode/line_break/state_table.h"
#if defined(BRENLOW_PROSE_AVX2)
#include "unicode/line_break/fast/prose/chunks_avx2.h"
#endif

namespace brenlow::unicode::line_break::prose {

// The word-at-a-time scan below takes the first byte of interest as the
// lowest one of the word, which it is only on a little-endian processor.
static_assert(std::endian::native == std::endian::little, "the word scans need little-endian");

// The cheap test before the chunks, which keeps the short runs of ASCII in
// other scripts' text away from them: null when the eight bytes from `p`
// are ASCII up to what may be a curly quote or a letter, else the first
// byte from 0x80, which the chunks need not try again before.
inline const unsigned char* not_prose_at(const unsigned char* p) noexcept {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  const std::uint64_t high = word & 0x8080808080808080u;
  if (high == 0) return nullptr;
  const unsigned char* const first = p + __builtin_ctzll(high) / 8;  // little-endian
  const bool may_be_prose =
      *first == 0xE2 || kTable<kLetterLeads>[*first] || contains<kExtendedLetters>(first);
  return may_be_prose ? nullptr : first;
}

// The entry conditions the dispatcher tests first: a state the chunks start
// in, and a first byte of ASCII or of a letter they take (the E1 of Latin
// Extended Additional among them).
constexpr bool prose_chunks_may_start_in(State s) {
  return kProse.start[s].allowed;
}
constexpr bool prose_chunks_may_start_at(unsigned char lead) {
  return lead < 0x80 || kTable<kLetterLeads>[lead] || lead == 0xE1;
}

#if defined(BRENLOW_HAS_VECTOR128)
// Whether the prose chunks may start from state `s` at `p`.
inline bool prose_may_start(State s, const unsigned char* p, const unsigned char* end) noexcept {
  return kProse.start[s].allowed && end - p >= Sse2Classifier::kWidth;
}

// Entered where the entry conditions hold and prose_may_start(). Takes the
// prose from `p` as Chunks::fill() says, with AVX2 when the processor has it
// and a whole AVX2 chunk remains, writing its breaks into `window`, and
// leaves the state after the last byte taken; or takes nothing when the
// prose there is short.
inline Run prose_chunks([[maybe_unused]] bool avx2, const unsigned char* end,
                        const unsigned char* p, State s, Window& window) noexcept {
  if (const unsigned char* const high = not_prose_at(p); high != nullptr) return {p, s, high + 1};
#if defined(BRENLOW_PROSE_AVX2)
  if (avx2 && end - p >= kAvx2Width) return fill_avx2(p, end, s, kProse, window);
#endif
  return Chunks<Sse2Classifier>::fill(p, end, s, kProse, window);
}
#else
// Without 16-byte vectors there are no chunks.
inline bool prose_may_start(State, const unsigned char*, const unsigned char*) noexcept {
  return false;
}
inline Run prose_chunks(bool, const unsigned char* end, const unsigned char* p, State s,
                        Window&) noexcept {
  return {p, s, end};
}
#endif

}  // namespace brenlow::unicode::line_break::prose
