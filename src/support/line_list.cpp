#include "support/line_list.h"

#include <cstring>

#include "support/allocate.h"

namespace brenlow {

LineList::~LineList() {
  for (std::size_t i = 0; i < size_; ++i)
    memory::release(lines_[i]);
  memory::release(lines_);
}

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
  char* block = static_cast<char*>(memory::allocate(line.size() + 1));
  if (!line.empty()) std::memcpy(block, line.data(), line.size());
  block[line.size()] = '\0';
  lines_[size_++] = block;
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

}  // namespace brenlow
