// The lines of one wrap call, each already in the NUL-terminated block that
// the host will receive, so building the result copies no text.
//
// The lines are carved, one after another, from larger blocks that belong
// to the list and then to the record: one allocation serves many lines, and
// releasing the record releases a few blocks instead of every line. The
// first line sits at the start of the first block, which is how
// release_lines() finds the chain of blocks from the array alone.
#pragma once

#include <cstddef>
#include <string_view>

namespace brenlow {

// Releases what LineList::take_lines() handed over for `count` lines: the
// blocks that hold them, then the array.
void release_lines(char** lines, std::size_t count) noexcept;

class LineList {
 public:
  // A list that refuses to hold more than `max_lines` lines. `text_bytes`,
  // the size of the text the lines come from, sizes the first block.
  explicit LineList(std::size_t max_lines, std::size_t text_bytes = 0) noexcept;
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
  // when the list is empty), and the blocks they live in, for
  // release_lines(); the list is left empty.
  char** take_lines() noexcept;

 private:
  struct Block;
  friend void release_lines(char** lines, std::size_t count) noexcept;

  // Room for a line of `bytes` bytes, NUL included, when the current block
  // has too little.
  char* room_in_new_block(std::size_t bytes) noexcept;

  char** lines_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::size_t max_lines_;
  Block* first_ = nullptr;
  Block* last_ = nullptr;
  char* free_ = nullptr;      // the unused rest of the current block
  char* free_end_ = nullptr;  // ... up to here
  std::size_t next_block_bytes_;
  bool overflowed_ = false;
};

}  // namespace brenlow
