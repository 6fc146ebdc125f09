// The line breaker's state table taken over prose a chunk at a time: the
// breaks in a chunk come from its classifier (classify.h), and the state is
// worked out only where the prose ends. A run of prose is taken once into a
// window of break bits, which the calls for the next lines read. Written
// once for every classifier; over Avx2Vector it is instantiated in
// chunks_avx2.cpp alone, whose rule for AVX2 code keeps what one instruction
// set compiles from another.
#pragma once

#include <cstddef>
#include <cstdint>

#include "unicode/data/unicode_data.generated.h"
#include "unicode/line_break/fast/prose/kinds.h"

namespace brenlow::unicode::line_break::prose {

// The line breaker's state (state_table.h, which tables.h holds this to).
using State = std::uint16_t;

inline constexpr int kStates = 1 + 8 * kLineBreakClassCount;

// What the chunks need of the state table (tables.h works it out and
// checks it against the table).
struct Tables {
  struct Start {
    bool allowed = false;    // the chunks may start from this state
    std::uint8_t after = 0;  // what the code point before allows after it
  };
  // Plain arrays: std::array's operator[] would be an inline function that
  // the AVX2 file shares with the others.
  Start start[kStates]{};
  // The state after a prose code point but the space, by the ASCII byte
  // that stands for it (a letter for a letter, '"' for a curly quote).
  State after[128]{};
  State after_then_space[128]{};  // ... and a space after it
  State space[kStates]{};         // the state after a space, from each state
};

// The breaks of a run of prose, worked out at once and handed out one at
// a time against each caller's limit: bit i of word w stands for a break
// before byte 64 w + i from `begin`.
struct Window {
  static constexpr int kWords = 32;
  static constexpr int kBytes = 64 * kWords;  // the most a window takes
  const unsigned char* begin = nullptr;
  Bits breaks[kWords];
  Bits mandatory[kWords];  // the breaks after a line feed
};

// The index of the highest bit set in `bits` (bit i of word i / 64) in
// [lo, hi), or -1.
inline std::ptrdiff_t last_bit(const Bits* bits, std::size_t lo, std::size_t hi) noexcept {
  if (lo >= hi) return -1;
  std::size_t w = (hi - 1) / 64;
  Bits word = bits[w] & (~Bits{0} >> (63 - (hi - 1) % 64));
  while (word == 0) {
    if (w == lo / 64) return -1;
    word = bits[--w];
  }
  const std::size_t i = 64 * w + static_cast<std::size_t>(63 - __builtin_clzll(word));
  return i >= lo ? static_cast<std::ptrdiff_t>(i) : -1;
}

// The index of the lowest bit set in `bits` in [lo, hi), or -1.
inline std::ptrdiff_t first_bit(const Bits* bits, std::size_t lo, std::size_t hi) noexcept {
  if (lo >= hi) return -1;
  std::size_t w = lo / 64;
  Bits word = bits[w] & (~Bits{0} << lo % 64);
  while (word == 0) {
    if (w == (hi - 1) / 64) return -1;
    word = bits[++w];
  }
  const std::size_t i = 64 * w + static_cast<std::size_t>(__builtin_ctzll(word));
  return i < hi ? static_cast<std::ptrdiff_t>(i) : -1;
}

struct WindowBreaks {
  const unsigned char* noted;   // the last break before `stop`, or null
  const unsigned char* beyond;  // the first break from `stop` on, or null
  bool mandatory;               // ... which follows a line feed
};

// The breaks of `window` before the bytes from `from` up to `next`, the end
// of its prose, split at `stop`, the first byte beyond the caller's limit.
inline WindowBreaks window_breaks(const Window& window, const unsigned char* from,
                                  const unsigned char* next, const unsigned char* stop) noexcept {
  const auto index = [&window](const unsigned char* at) {
    return static_cast<std::size_t>(at - window.begin);
  };
  const std::size_t split = stop <= from ? index(from) : stop >= next ? index(next) : index(stop);
  const std::ptrdiff_t noted = last_bit(window.breaks, index(from), split);
  const std::ptrdiff_t beyond = first_bit(window.breaks, split, index(next));
  if (beyond < 0) return {noted < 0 ? nullptr : window.begin + noted, nullptr, false};
  const bool mandatory = (window.mandatory[beyond / 64] >> (beyond % 64) & 1) != 0;
  return {noted < 0 ? nullptr : window.begin + noted, window.begin + beyond, mandatory};
}

// Where a run of prose chunks stopped.
struct Run {
  const unsigned char* next;  // the first byte not taken
  State state;                // the state before `next`
  // When the chunks took nothing: the byte after the prose at `p`, too
  // short to gain from the masks, before which they need not be tried again.
  const unsigned char* scalar_until;
};

// Below this many bytes of prose the state table is quicker than the masks.
inline constexpr unsigned kShortRun = 8;

template <class Classifier>
struct Chunks {
  static constexpr int kWidth = Classifier::kWidth;

  // The ASCII byte that stands for the prose code point that ends before
  // `end`: itself when it is ASCII, '"' for a curly quote, 'a' for a letter.
  static unsigned char seen_before(const unsigned char* end) noexcept {
    if (end[-1] < 0x80) return end[-1];
    return end[-2] >= 0xC0 || end[-3] == 0xE1 ? 'a' : '"';
  }

  // Takes the prose from `p` in state `state` (one that tables.start
  // allows) as long as a whole chunk remains and the window has room,
  // writing its breaks into `window`, and works out the state where it
  // stops: before the first byte that is not prose, before the last chunk,
  // or at the end of the window. When the prose at `p` is too short to gain
  // from the masks, it takes nothing and names the byte after that prose,
  // so that the caller takes it byte by byte without another try.
  static Run fill(const unsigned char* p, const unsigned char* end, State state,
                  const Tables& tables, Window& window) noexcept {
    const auto below = [](unsigned n) { return (Bits{1} << n) - 1; };
    const unsigned char* const start = p;
    typename Classifier::Carry carry = Classifier::carry_in(tables.start[state].after);
    unsigned length;
    window.begin = p;
    Bits word_breaks = 0;
    Bits word_mandatory = 0;
    for (int offset = 0;; offset += kWidth) {
      const ChunkBreaks chunk = Classifier::breaks(p, carry);
      length = static_cast<unsigned>(__builtin_ctzll(~chunk.prose));  // 0..kWidth
      if (length < kShortRun && p == start) return {p, state, p + length + 1};
      const Bits breaks = chunk.breaks & below(length);
      // A chunk fills a word or a part of one, gathered in registers and
      // stored once the word is full or the run ends.
      const int shift = offset % 64;
      word_breaks |= breaks << shift;
      word_mandatory |= (breaks & chunk.after_line_feed) << shift;
      const bool last =
          length != kWidth || end - p < 2 * kWidth || offset + kWidth == Window::kBytes;
      if (last || shift + kWidth == 64) {
        window.breaks[offset / 64] = word_breaks;
        window.mandatory[offset / 64] = word_mandatory;
        word_breaks = 0;
        word_mandatory = 0;
      }
      if (last) break;
      p += kWidth;
    }
    p += length;
    return {p, state_after(start, p, state, tables), p};
  }

  // The state after the prose from `start` to `end`, entered in `state`:
  // after its last code point but the spaces, and the spaces after it.
  static State state_after(const unsigned char* start, const unsigned char* end, State state,
                           const Tables& tables) noexcept {
    if (end[-1] != ' ') return tables.after[seen_before(end)];
    const unsigned char* word = end - 1;
    while (word > start && word[-1] == ' ')
      --word;
    if (word == start) return tables.space[state];
    return tables.after_then_space[seen_before(word)];
  }
};

}  // namespace brenlow::unicode::line_break::prose
