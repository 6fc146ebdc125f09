#include "unicode/line_break/line_breaker.h"

#include <array>
#include <cstdint>
#include <type_traits>

#include "support/cpu_features.h"
#include "unicode/line_break/fast/cjk/cjk_runs.h"
#include "unicode/line_break/fast/letters/letter_words.h"
#include "unicode/line_break/fast/prose/entry.h"
#include "unicode/line_break/general_step.h"
#include "unicode/line_break/look_back.h"
#include "unicode/line_break/state_table.h"
#include "unicode/line_break/walk.h"

namespace brenlow::unicode {

using namespace line_break;

static_assert(std::is_same_v<State, std::uint16_t> && kStartState == 0);

// The look-back (look_back.h) is taken when the limit lies at least this far
// ahead (at width 20 the forward paths are as fast; at 80 the look-back is
// faster by about 1.2 times, and 64 loses some of that), and at the end.
inline constexpr std::size_t kLookBackFrom = 32;

// How far ahead of the breaker's position, in each state there, a limit is
// looked back from: 8 bytes after CJK text, which the look-back passes
// faster than the CJK runs (6 to 14% at width 20), else kLookBackFrom.
constexpr std::array<std::uint8_t, kStates> kLookBackAhead = [] {
  std::array<std::uint8_t, kStates> ahead{};
  for (auto& distance : ahead)
    distance = kLookBackFrom;
  for (const C c : {C::ID, C::NS, C::H2, C::H3, C::CL, C::CP_WIDE, C::OP_WIDE})
    ahead[plain_state(c)] = 8;
  return ahead;
}();

template <class Counts>
BasicLineBreaker<Counts>::BasicLineBreaker(std::string_view text) noexcept
    : begin_(reinterpret_cast<const unsigned char*>(text.data())),
      end_(begin_ + text.size()),
      pos_(begin_),
      look_back_from_(kLookBackFrom) {
#if defined(BRENLOW_PROSE_AVX2)
  avx2_ = cpu::use_avx2();
#endif
}

namespace {

// The paths that may take the code point at a position: those whose entry
// conditions its first byte and the state there both meet, as each path
// states them. The general step takes what they do not.
enum PathBit : std::uint8_t { kProseChunks = 1, kLetterWords = 2, kCjkRuns = 4 };

struct Paths {
  std::uint8_t by_state[kStates];
  std::uint8_t by_lead[256];
};

constexpr Paths kPaths = [] {
  Paths paths{};
  for (int number = 0; number < kStates; ++number) {
    const auto s = static_cast<State>(number);
    if (prose::prose_chunks_may_start_in(s)) paths.by_state[number] |= kProseChunks;
    if (letters::is_letter_state(s)) paths.by_state[number] |= kLetterWords;
    if (cjk::is_cjk_run_state(s)) paths.by_state[number] |= kCjkRuns;
  }
  for (int byte = 0; byte < 256; ++byte) {
    const auto lead = static_cast<unsigned char>(byte);
    if (prose::prose_chunks_may_start_at(lead)) paths.by_lead[byte] |= kProseChunks;
    if (letters::letter_words_may_start_at(lead)) paths.by_lead[byte] |= kLetterWords;
    if (cjk::cjk_run_may_start_at(lead)) paths.by_lead[byte] |= kCjkRuns;
  }
  return paths;
}();

}  // namespace

template <class Counts>
inline prose::WindowBreaks BasicLineBreaker<Counts>::from_window(
    const unsigned char* stop) noexcept {
  if (window_from_ == window_end_) return {nullptr, nullptr, false};
  const prose::WindowBreaks found = prose::window_breaks(window_, window_from_, window_end_, stop);
  window_from_ = found.beyond != nullptr ? found.beyond + 1 : window_end_;
  return found;
}

template <class Counts>
[[gnu::noinline]] bool BasicLineBreaker<Counts>::look_back(std::size_t limit, std::size_t& last,
                                                           BreakOpportunity& out) noexcept {
  const auto size = static_cast<std::size_t>(end_ - begin_);
  if (limit >= size) {
    // The rest fits: whatever lies before the end, the end (LB3) is the last
    // opportunity within the limit, and there is none beyond it.
    if (done_ || size == 0) return false;
    done_ = true;
    pos_ = end_;
    look_back_from_ = SIZE_MAX;
    window_from_ = window_end_;
    last = size;
    return false;
  }
  counts_.looked_back();
  const Scan scan{begin_, end_, begin_ + limit + 1};  // limit < the text's size
  // What the prose window still holds lies before pos_, within the limit.
  const prose::WindowBreaks left = from_window(scan.stop);
  const Progress taken = line_break::look_back(scan, pos_, state_);
  pos_ = taken.next;
  state_ = taken.state;
  look_back_from_ = static_cast<std::size_t>(pos_ - begin_) + kLookBackAhead[state_];
  const unsigned char* const noted = taken.noted != nullptr ? taken.noted : left.noted;
  if (noted != nullptr) last = static_cast<std::size_t>(noted - begin_);
  if (taken.beyond != nullptr) {
    out = {static_cast<std::size_t>(taken.beyond - begin_), taken.mandatory};
    return true;
  }
  if (done_) return false;
  done_ = true;
  out = {static_cast<std::size_t>(end_ - begin_), true};  // LB3, beyond the limit
  return true;
}

// The dispatcher: first the breaks left in the prose window, then from each
// position the path that its byte and the state call for, the general step
// when none does. Opportunities up to `limit` are only noted, so that a
// caller looking for the last one that fits is not called back for each.
template <class Counts>
bool BasicLineBreaker<Counts>::walk(std::size_t limit, std::size_t& last,
                                    BreakOpportunity& out) noexcept {
  counts_.walked();
  const Scan scan{begin_, end_, stop_for(begin_, end_, limit)};
  const prose::WindowBreaks left = from_window(scan.stop);
  const unsigned char* noted = left.noted;
  const unsigned char* beyond = left.beyond;
  bool mandatory = left.mandatory;
  const unsigned char* p = pos_;
  State s = state_;
  // The prose chunks are not tried again before this byte.
  const unsigned char* chunks_from = p;
  while (beyond == nullptr && p < end_) {
    const unsigned paths = kPaths.by_state[s] & kPaths.by_lead[*p];
    Progress taken{p, s, nullptr, nullptr, false};  // nothing yet
    Path took = Path::kGeneralStep;                 // for the counts
    if (paths != 0) {
      if ((paths & kProseChunks) != 0 && p >= chunks_from && prose::prose_may_start(s, p, end_)) {
        const prose::Run run = prose::prose_chunks(avx2_, end_, p, s, window_);
        chunks_from = run.scalar_until;
        if (run.next != p) {
          window_from_ = p;
          window_end_ = run.next;
          const prose::WindowBreaks found = from_window(scan.stop);
          taken = {run.next, run.state, found.noted, found.beyond, found.mandatory};
          took = Path::kProseChunks;
        }
      }
      if (taken.next == p && (paths & kLetterWords) != 0) {
        taken = letters::letter_words(scan, p, s);
        took = Path::kLetterWords;
      }
      if (taken.next == p && (paths & kCjkRuns) != 0) {
        taken = cjk::cjk_run(scan, p, s);
        took = Path::kCjkRuns;
      }
    }
    if (taken.next == p) {
      taken = general_step(scan, p, s);
      took = Path::kGeneralStep;
    }
    counts_.took(took, static_cast<std::size_t>(taken.next - p));
    p = taken.next;
    s = taken.state;
    if (taken.noted != nullptr) noted = taken.noted;
    beyond = taken.beyond;
    mandatory = taken.mandatory;
  }
  pos_ = p;
  state_ = s;
  look_back_from_ = static_cast<std::size_t>(p - begin_) + kLookBackAhead[s];
  if (noted != nullptr) last = static_cast<std::size_t>(noted - begin_);
  if (beyond != nullptr) {
    out = {static_cast<std::size_t>(beyond - begin_), mandatory};
    return true;
  }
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

// The library's breaker, or the counting test's (line_breaker.h).
#if defined(BRENLOW_LINE_BREAKER_COUNTS)
template class BasicLineBreaker<BRENLOW_LINE_BREAKER_COUNTS>;
#else
template class BasicLineBreaker<NoCounts>;
#endif

}  // namespace brenlow::unicode
