// UAX #14 line-break opportunities (Unicode 13.0, default rules LB1-LB31).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "unicode/line_break/fast/prose/prose_chunks.h"

namespace brenlow::unicode {

namespace line_break {
struct WindowBreaks;
}

struct BreakOpportunity {
  std::size_t offset;  // where the next line would begin; never 0
  bool mandatory;      // after BK, CR, LF or NL (LB4, LB5), and at the end (LB3)
};

// How much of a text each path of the breaker took: the bytes taken by each
// path of the forward walk, and the calls that looked back from the limit
// instead. For the tests that keep every path in use.
struct PathCounts {
  enum Path { kGeneralStep, kProseChunks, kLetterWords, kCjkRuns, kPaths };
  std::size_t bytes[kPaths] = {};
  std::size_t looked_back = 0;
};

// Walks the break opportunities of well-formed UTF-8 text in one forward
// pass. The text must be well-formed: nothing is checked on the way.
class LineBreaker {
 public:
  explicit LineBreaker(std::string_view text) noexcept;

  // Stores the next opportunity and returns true, or returns false when all
  // have been given. The last opportunity of a non-empty text is its end.
  bool next(BreakOpportunity& out) noexcept;

  // Like next(), for the first opportunity beyond `limit`: the ones on the
  // way are not returned, but the offset of the last of them is stored in
  // `last` (which is left alone when there is none).
  bool next_beyond(std::size_t limit, std::size_t& last, BreakOpportunity& out) noexcept {
    // Most limits lie far enough ahead to look back from; deciding that here
    // keeps the forward walk's registers out of those calls.
    if (limit >= look_back_from_ && counts_ == nullptr) return look_back(limit, last, out);
    return walk_or_look_back(limit, last, out);
  }

  // Counts into `counts` from now on (null: no longer).
  void count_paths(PathCounts* counts) noexcept;

 private:
  // The breaks of the prose window still to be given, split at `stop`; the
  // window keeps those after the first one from `stop` on.
  line_break::WindowBreaks from_window(const unsigned char* stop) noexcept;

  // next_beyond() walking forwards from pos_, counting what each path took
  // when asked to.
  template <bool kCounting>
  bool walk(std::size_t limit, std::size_t& last, BreakOpportunity& out) noexcept;
  // next_beyond() for the limits it does not look back from at once.
  bool walk_or_look_back(std::size_t limit, std::size_t& last, BreakOpportunity& out) noexcept;
  // next_beyond() for a limit well ahead of pos_, looking back from it.
  bool look_back(std::size_t limit, std::size_t& last, BreakOpportunity& out) noexcept;

  const unsigned char* const begin_;
  const unsigned char* const end_;
  const unsigned char* pos_;
  // The rules' state before pos_ (unicode/line_break/state_table.h).
  std::uint16_t state_ = 0;
  // The breaks of the last run of prose, before the bytes from window_from_
  // up to window_end_, are still to be given.
  prose::Window window_;
  const unsigned char* window_from_ = nullptr;
  const unsigned char* window_end_ = nullptr;
  PathCounts* counts_ = nullptr;
  // The limits from which next_beyond() does not walk forwards from pos_:
  // those far enough ahead to look back from (all when counting).
  std::size_t look_back_from_;
  bool done_ = false;
  [[maybe_unused]] bool avx2_ = false;  // the processor has AVX2, for the prose chunks
};

}  // namespace brenlow::unicode
