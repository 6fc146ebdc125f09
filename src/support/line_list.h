// The lines of one wrap call, each in the NUL-terminated block of its own
// that the host will receive.
//
// Lines are noted as slices of the text and copied into their blocks a
// batch at a time: the line breaker and the allocator then each run in a
// loop of their own, which keeps the caches and branch predictors of both
// warm. What the host receives is the same.
#pragma once

#include <cstddef>
#include <string_view>

namespace brenlow {

// Releases what LineList::take_lines() handed over for `count` lines: every
// line, then the array; nothing when `count` is 0.
void release_lines(char** lines, std::size_t count) noexcept;

class LineList {
 public:
  // A list that refuses to hold more than `max_lines` lines.
  explicit LineList(std::size_t max_lines) noexcept : max_lines_(max_lines) {}
  ~LineList();
  LineList(const LineList&) = delete;
  LineList& operator=(const LineList&) = delete;

  // Appends `line`, to be copied into a block of exactly its length plus
  // the NUL; its bytes must stay in place until take_lines() or the list's
  // end. Once the list is full it appends nothing and marks itself
  // overflowed instead.
  void append(std::string_view line) noexcept {
    if (size() == max_lines_) {
      overflowed_ = true;
      return;
    }
    pending_[pending_count_++] = line;
    if (pending_count_ == kBatch) copy_pending();
  }

  bool overflowed() const noexcept { return overflowed_; }
  std::size_t size() const noexcept { return copied_ + pending_count_; }
  std::string_view operator[](std::size_t i) const noexcept {
    return i < copied_ ? std::string_view(lines_[i]) : pending_[i - copied_];
  }

  // Hands over the array of lines, trimmed to exactly size() slots (null
  // when the list is empty), for release_lines(); the list is left empty.
  char** take_lines() noexcept;

 private:
  static constexpr std::size_t kBatch = 128;

  // Copies the pending lines into blocks of their own, at the end of the
  // array.
  void copy_pending() noexcept;

  char** lines_ = nullptr;  // the copied lines
  std::size_t copied_ = 0;
  std::size_t capacity_ = 0;
  std::string_view pending_[kBatch];
  std::size_t pending_count_ = 0;
  std::size_t max_lines_;
  bool overflowed_ = false;
};

}  // namespace brenlow
