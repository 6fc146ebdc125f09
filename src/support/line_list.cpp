#include "support/line_list.h"

#include <algorithm>
#include <cstring>

#include "support/allocate.h"

namespace brenlow {

struct LineList::Block {
  Block* next;
  // The lines follow.
  char* data() noexcept { return reinterpret_cast<char*>(this + 1); }
};

namespace {

// Lines are carved from blocks of up to this many bytes (64 KiB with the
// allocator's own header). A line longer than an eighth of that gets a
// block of its own, so less than an eighth of a block is ever left unused
// at its end.
constexpr std::size_t kMaxBlockBytes = 64 * 1024 - 64;
constexpr std::size_t kOwnBlockLine = kMaxBlockBytes / 8;

// Enough for the lines of most texts of `text_bytes` bytes: they are pieces
// of the text, so only the NULs (one per line) can take them past its size.
std::size_t first_block_bytes(std::size_t text_bytes) noexcept {
  const std::size_t wanted = text_bytes + text_bytes / 16 + 64;
  return wanted < text_bytes ? kMaxBlockBytes : std::min(wanted, kMaxBlockBytes);
}

}  // namespace

LineList::LineList(std::size_t max_lines, std::size_t text_bytes) noexcept
    : max_lines_(max_lines), next_block_bytes_(first_block_bytes(text_bytes)) {}

LineList::~LineList() {
  for (Block* block = first_; block != nullptr;) {
    Block* const next = block->next;
    memory::release(block);
    block = next;
  }
  memory::release(lines_);
}

char* LineList::room_in_new_block(std::size_t bytes) noexcept {
  const bool own = bytes > kOwnBlockLine;
  const std::size_t block_bytes = own ? bytes : std::max(next_block_bytes_, bytes);
  auto* block = static_cast<Block*>(memory::allocate(sizeof(Block) + block_bytes));
  block->next = nullptr;
  (first_ == nullptr ? first_ : last_->next) = block;
  last_ = block;
  if (!own) {
    // The new block takes over from the current one; the next one, if
    // needed, is twice as large, up to the largest.
    free_ = block->data() + bytes;
    free_end_ = block->data() + block_bytes;
    next_block_bytes_ = std::min(2 * block_bytes, kMaxBlockBytes);
  }
  return block->data();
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
  const std::size_t bytes = line.size() + 1;
  char* room;
  if (bytes <= static_cast<std::size_t>(free_end_ - free_)) {
    room = free_;
    free_ += bytes;
  } else {
    room = room_in_new_block(bytes);
  }
  if (!line.empty()) std::memcpy(room, line.data(), line.size());
  room[line.size()] = '\0';
  lines_[size_++] = room;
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
  // The blocks go with the lines; the first line is where release_lines()
  // finds them. A list with no lines has no blocks.
  first_ = last_ = nullptr;
  free_ = free_end_ = nullptr;
  return lines;
}

void release_lines(char** lines, std::size_t count) noexcept {
  if (count == 0) return;
  auto* block = reinterpret_cast<LineList::Block*>(lines[0] - sizeof(LineList::Block));
  while (block != nullptr) {
    LineList::Block* const next = block->next;
    memory::release(block);
    block = next;
  }
  memory::release(lines);
}

}  // namespace brenlow
