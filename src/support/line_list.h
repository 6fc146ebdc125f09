// The lines of one wrap call, each already in the NUL-terminated block of
// its own that the host will receive, so building the result copies no
// text.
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
  // A list has an array only once it has a line.
  ~LineList() { release_lines(lines_, size_); }
  LineList(const LineList&) = delete;
  LineList& operator=(const LineList&) = delete;

  // Appends a copy of `line` in a block of exactly its length plus the NUL.
  // Once the list is full it appends nothing and marks itself overflowed
  // instead.
  void append(std::string_view line) noexcept;

  bool overflowed() const noexcept { return overflowed_; }
  std::size_t size() const noexcept { return size_; }
  std::string_view operator[](std::size_t i) const noexcept { return lines_[i]; }

  // Hands over the array of lines, trimmed to exactly size() slots (null
  // when the list is empty), for release_lines(); the list is left empty.
  char** take_lines() noexcept;

 private:
  char** lines_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::size_t max_lines_;
  bool overflowed_ = false;
};

}  // namespace brenlow
