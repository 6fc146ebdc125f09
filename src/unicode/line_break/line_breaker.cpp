#include "unicode/line_break/line_breaker.h"

#include <array>
#include <cstdint>
#include <type_traits>

#include "unicode/line_break/fast/ascii_run.h"
#include "unicode/line_break/fast/cjk_runs.h"
#include "unicode/line_break/fast/letter_words.h"
#include "unicode/line_break/general_step.h"
#include "unicode/line_break/state_table.h"
#include "unicode/line_break/walk.h"

namespace brenlow::unicode {

using namespace line_break;

static_assert(std::is_same_v<State, std::uint16_t> && kStartState == 0);

LineBreaker::LineBreaker(std::string_view text) noexcept
    : begin_(reinterpret_cast<const unsigned char*>(text.data())),
      end_(begin_ + text.size()),
      pos_(begin_) {
#if defined(BRENLOW_PROSE_AVX2)
  __builtin_cpu_init();  // idempotent; makes the answer safe even before constructors run
  avx2_ = __builtin_cpu_supports("avx2");
#endif
}

bool LineBreaker::next(BreakOpportunity& out) noexcept {
  std::size_t ignored;
  return next_beyond(0, ignored, out);
}

namespace {

// Which path a code point from 0x80 takes in each state, but for the
// general step.
enum class Multibyte : std::uint8_t { kGeneral, kLetterWord, kCjkRun };

using MultibytePaths = std::array<Multibyte, kStates>;

constexpr MultibytePaths make_multibyte_paths() {
  MultibytePaths paths{};
  for (int number = 0; number < kStates; ++number) {
    const auto s = static_cast<State>(number);
    if (is_letter_state(s)) paths[number] = Multibyte::kLetterWord;
    if (is_cjk_run_state(s)) paths[number] = Multibyte::kCjkRun;
  }
  return paths;
}

constexpr MultibytePaths kMultibytePaths = make_multibyte_paths();

// The path for the code point at `p` in state `s`.
inline Progress take(const Scan& scan, const unsigned char* p, State s, bool avx2) noexcept {
  const unsigned char lead = *p;
  if (lead < 0x80) return ascii_run(scan, p, s, avx2);
  if (lead < 0xF0) {
    const Multibyte path = kMultibytePaths[s];
    if (path == Multibyte::kLetterWord) {
      const Progress word = letter_word(scan, p, s);
      if (word.next != p) return word;
    } else if (path == Multibyte::kCjkRun && lead >= 0xE0) {
      const Progress run = cjk_run(scan, p, s);
      if (run.next != p) return run;
    }
  }
  return general_step(scan, p, s);
}

}  // namespace

// Opportunities up to `limit` are only noted, so that a caller looking for
// the last one that fits is not called back for each.
bool LineBreaker::next_beyond(std::size_t limit, std::size_t& last,
                              BreakOpportunity& out) noexcept {
  const Scan scan{begin_, end_, stop_for(begin_, end_, limit)};
  const unsigned char* p = pos_;
  State s = state_;
  const unsigned char* noted = nullptr;
  while (p < end_) {
    const Progress taken = take(scan, p, s, avx2_);
    p = taken.next;
    s = taken.state;
    if (taken.noted != nullptr) noted = taken.noted;
    if (taken.beyond != nullptr) {
      pos_ = p;
      state_ = s;
      if (noted != nullptr) last = static_cast<std::size_t>(noted - begin_);
      out = {static_cast<std::size_t>(taken.beyond - begin_), taken.mandatory};
      return true;
    }
  }
  pos_ = p;
  state_ = s;
  if (noted != nullptr) last = static_cast<std::size_t>(noted - begin_);
  if (done_ || begin_ == end_) return false;
  done_ = true;
  // LB3: the end of the text.
  const auto end = static_cast<std::size_t>(end_ - begin_);
  if (end <= limit) {
    last = end;
    return false;
  }
  out = {end, true};
  return true;
}

}  // namespace brenlow::unicode
