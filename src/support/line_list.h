// The lines of one wrap call, each already in the NUL-terminated block that
// the host will receive, so building the result copies no text.
#pragma once

#include <cstddef>
#include <string_view>

namespace brenlow {

class LineList {
 public:
  // A list that refuses to hold more than `max_lines` lines.
  explicit LineList(std::size_t max_lines) noexcept : max_lines_(max_lines) {}
  ~LineList();
  LineList(const LineList&) = delete;
  LineList& operator=(const LineList&) = delete;

  // Appends a copy of `line`. Once the list is full it appends nothing and
  // marks itself overflowed instead.
  void append(std::string_view line) noexcept;

  bool overflowed() const noexcept { return overflowed_; }
  std::size_t size() const noexcept { return size_; }
  std::string_view operator[](std::size_t i) const noexcept { return lines_[i]; }

  // Hands over the array of lines, trimmed to exactly size() slots (null
  // when the list is empty); the list is left empty.
  char** take_lines() noexcept;

 private:
  char** lines_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::size_t max_lines_;
  bool overflowed_ = false;
};

}  // namespace brenlow
