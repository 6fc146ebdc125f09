#include "support/line_list.h"

#include <cstring>

#include "support/allocate.h"

namespace brenlow {

void LineList::append(std::string_view line) noexcept {
  if (size_ == max_lines_) {
    overflowed_ = true;
    return;
  }
  if (size_ == capacity_) {
    // Grow by half: the slack stays small next to the lines themselves.
    capacity_ = capacity_ < 16 ? 16 : capacity_ + capacity_ / 2;
    lines_ = static_cast<char**>(memory::reallocate(lines_, capacity_ * sizeof(char*)));
  }
  auto* copy = static_cast<char*>(memory::allocate(line.size() + 1));
  if (!line.empty()) std::memcpy(copy, line.data(), line.size());
  copy[line.size()] = '\0';
  lines_[size_++] = copy;
}

char** LineList::take_lines() noexcept {
  char** lines = nullptr;
  if (size_ != 0) {
    lines = static_cast<char**>(memory::reallocate(lines_, size_ * sizeof(char*)));
  } else {
    memory::release(lines_);
  }
  lines_ = nullptr;
  size_ = capacity_ = 0;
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
