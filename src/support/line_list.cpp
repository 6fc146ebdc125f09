#include "support/line_list.h"

#include <cstring>

#include "support/allocate.h"

namespace brenlow {

LineList::~LineList() {
  // A list has an array only once it has copied a line.
  release_lines(lines_, copied_);
}

void LineList::copy_pending() noexcept {
  const std::size_t needed = copied_ + pending_count_;
  if (needed > capacity_) {
    // Grow by half: the slack stays small next to the lines themselves.
    std::size_t capacity = capacity_ < 16 ? 16 : capacity_ + capacity_ / 2;
    if (capacity < needed) capacity = needed;
    lines_ = static_cast<char**>(memory::reallocate(lines_, capacity * sizeof(char*)));
    capacity_ = capacity;
  }
  for (std::size_t i = 0; i < pending_count_; ++i) {
    const std::string_view line = pending_[i];
    auto* copy = static_cast<char*>(memory::allocate(line.size() + 1));
    if (!line.empty()) std::memcpy(copy, line.data(), line.size());
    copy[line.size()] = '\0';
    lines_[copied_++] = copy;
  }
  pending_count_ = 0;
}

char** LineList::take_lines() noexcept {
  if (pending_count_ != 0) copy_pending();
  char** lines = nullptr;
  if (copied_ != 0) {
    lines = copied_ == capacity_
                ? lines_
                : static_cast<char**>(memory::reallocate(lines_, copied_ * sizeof(char*)));
  }
  lines_ = nullptr;
  copied_ = capacity_ = 0;
  return lines;
}

void release_lines(char** lines, std::size_t count) noexcept {
  // No lines, no array: whatever `lines` holds then is not the library's.
  if (count == 0) return;
  for (std::size_t i = 0; i < count; ++i)
    memory::release(lines[i]);
  memory::release(lines);
}

}  // namespace brenlow
