// UAX #14 line-break opportunities (Unicode 13.0, default rules LB1-LB31).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "unicode/line_break/fast/prose/chunks.h"

namespace brenlow::unicode {

struct BreakOpportunity {
  std::size_t offset;  // where the next line would begin; never 0
  bool mandatory;      // after BK, CR, LF or NL (LB4, LB5), and at the end (LB3)
};

// The paths of the breaker, for the tests that count what each took.
enum class Path { kGeneralStep, kProseChunks, kLetterWords, kCjkRuns, kPaths };

// What the library's breaker counts: nothing. The test that counts
// (tests/unit/path_census_test.cpp) instantiates a breaker of its own.
struct NoCounts {
  void took(Path, std::size_t) noexcept {}
  void walked() noexcept {}
  void looked_back() noexcept {}
};

// Walks the break opportunities of well-formed UTF-8 text in one forward
// pass. The text must be well-formed: nothing is checked on the way.
template <class Counts>
class BasicLineBreaker {
 public:
  explicit BasicLineBreaker(std::string_view text) noexcept;

  // Stores the first opportunity beyond `limit` and returns true, or returns
  // false when all have been given; the ones on the way are not returned,
  // but the offset of the last of them is stored in `last` (which is left
  // alone when there is none). The last opportunity of a non-empty text is
  // its end.
  bool next_beyond(std::size_t limit, std::size_t& last, BreakOpportunity& out) noexcept {
    // Most limits lie far enough ahead to look back from; deciding that here
    // keeps the forward walk's registers out of those calls.
    if (limit >= look_back_from_) return look_back(limit, last, out);
    return walk(limit, last, out);
  }

  const Counts& counts() const noexcept { return counts_; }

 private:
  // The breaks of the prose window still to be given, split at `stop`; the
  // window keeps those after the first one from `stop` on.
  line_break::prose::WindowBreaks from_window(const unsigned char* stop) noexcept;

  // next_beyond() walking forwards from pos_.
  bool walk(std::size_t limit, std::size_t& last, BreakOpportunity& out) noexcept;
  // next_beyond() for a limit well ahead of pos_, looking back from it.
  bool look_back(std::size_t limit, std::size_t& last, BreakOpportunity& out) noexcept;

  const unsigned char* const begin_;
  const unsigned char* const end_;
  const unsigned char* pos_;
  // The rules' state before pos_ (state_table.h).
  std::uint16_t state_ = 0;
  // The breaks of the last run of prose, before the bytes from window_from_
  // up to window_end_, are still to be given.
  line_break::prose::Window window_;
  const unsigned char* window_from_ = nullptr;
  const unsigned char* window_end_ = nullptr;
  // The limits from which next_beyond() looks back rather than walking
  // forwards from pos_: those far enough ahead.
  std::size_t look_back_from_;
  bool done_ = false;
  [[maybe_unused]] bool avx2_ = false;  // the processor has AVX2, for the prose chunks
  [[no_unique_address]] Counts counts_;
};

using LineBreaker = BasicLineBreaker<NoCounts>;
extern template class BasicLineBreaker<NoCounts>;

}  // namespace brenlow::unicode
