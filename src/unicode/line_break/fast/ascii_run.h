// The path for ASCII: bytes through the state table, words of letters eight
// bytes at a time, and prose 16 or 32 bytes at a time (SSE2, or AVX2 when the
// processor has it).
#pragma once

#include <cstdint>
#include <cstring>

#include "unicode/line_break/fast/ascii_letters.h"
#include "unicode/line_break/fast/prose_chunks.h"
#include "unicode/line_break/fast/prose_classify_sse2.h"
#include "unicode/line_break/fast/prose_tables.h"
#include "unicode/line_break/general_step.h"
#include "unicode/line_break/state_table.h"
#include "unicode/line_break/walk.h"
#if defined(BRENLOW_PROSE_AVX2)
#include "unicode/line_break/fast/prose_chunks_avx2.h"
#endif

namespace brenlow::unicode::line_break {

// The cheap test before the chunks, which keeps the short runs of ASCII in
// other scripts' text away from them: null when the eight bytes from `p`
// are ASCII but for what may be a curly quote, else the first byte from
// 0x80, which the chunks need not try again before.
inline const unsigned char* not_prose_at(const unsigned char* p) noexcept {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  const std::uint64_t high = word & 0x8080808080808080u;
  if (high == 0) return nullptr;
  const unsigned char* const first = p + __builtin_ctzll(high) / 8;  // little-endian
  return *first == 0xE2 ? nullptr : first;
}

#if defined(__SSE2__)
// The prose chunks from `p` (at least one SSE2 chunk remains, and the state
// is one they start from), with AVX2 when the processor has it and a whole
// AVX2 chunk remains.
inline prose::Run prose_chunks([[maybe_unused]] bool avx2, const Scan& scan, const unsigned char* p,
                               State s) noexcept {
  if (const unsigned char* const high = not_prose_at(p); high != nullptr) {
    return {p, s, nullptr, nullptr, false, high + 1};
  }
#if defined(BRENLOW_PROSE_AVX2)
  if (avx2 && scan.end - p >= prose::kAvx2Width) {
    return prose::skip_avx2(p, scan.end, scan.stop, s, kProse);
  }
#endif
  return prose::Chunks<prose::Sse2Classifier>::skip(p, scan.end, scan.stop, s, kProse);
}
#endif

// Entered at an ASCII byte, in any state. Stops before the first byte from
// 0x80 (the chunks take curly quotes whole), or once it has taken the byte
// after the first break beyond the limit, and leaves the state after the
// last byte taken.
inline Progress ascii_run(const Scan& scan, const unsigned char* p, State s,
                          [[maybe_unused]] bool avx2) noexcept {
  const unsigned char* const end = scan.end;
  const unsigned char* noted = nullptr;
  // The chunks are not tried again before this byte.
  [[maybe_unused]] const unsigned char* chunks_from = p;
  while (p < end && *p < 0x80) {
#if defined(__SSE2__)
    if (p >= chunks_from && end - p >= prose::Sse2Classifier::kWidth && kProse.start[s].allowed) {
      const prose::Run run = prose_chunks(avx2, scan, p, s);
      if (run.noted != nullptr) noted = run.noted;
      if (run.beyond != nullptr) return {run.next, run.state, noted, run.beyond, run.mandatory};
      chunks_from = run.scalar_until;
      if (run.next != p) {
        p = run.next;
        s = run.state;
        continue;
      }
    }
#endif
    if (s == kLetterState && is_ascii_letter(*p)) {
      p = skip_ascii_letters(p + 1, end);
      continue;
    }
    const Transition t = transition(s, kAsciiLineBreakClasses[*p]);
    s = next_state(t);
    if (step_of(t) != Step::kNone) {
      const Step found = resolved(step_of(t), p + 1, end);
      if (found != Step::kNone) {
        if (p >= scan.stop) return {p + 1, s, noted, p, found == Step::kMandatory};
        noted = p;
      }
    }
    ++p;
  }
  return {p, s, noted, nullptr, false};
}

}  // namespace brenlow::unicode::line_break
