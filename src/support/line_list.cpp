#include "support/line_list.h"

#include "support/allocate.h"
#include "support/copy_bytes.h"

namespace brenlow {

namespace {

// Copies the lines logged from `in` to `in_end` into blocks of their own,
// from `lines` on; `end` is where the line before them ended. Gives their
// number.
std::size_t copy_logged(const unsigned char* in, const unsigned char* in_end, char** lines,
                        std::uintptr_t& end) noexcept {
  char** out = lines;
  auto copy_one = [&out](const char* first, std::size_t length) {
    auto* copy = static_cast<char*>(memory::allocate(length + 1));
    copy_bytes(copy, first, length);
    copy[length] = '\0';
    *out++ = copy;
  };
  LineList::visit_logged(in, in_end, end, copy_one);
  return static_cast<std::size_t>(out - lines);
}

}  // namespace

LineList::~LineList() {
  release_log();
}

void LineList::close_log() noexcept {
  if (last_ == nullptr) {
    first_end_ = out_;
  } else {
    last_->end = out_;
  }
}

void LineList::start_log_block() noexcept {
  close_log();
  auto* block = static_cast<HeapBlock*>(memory::allocate(sizeof(HeapBlock)));
  block->next = nullptr;
  block->end = block->bytes;
  (last_ == nullptr ? heap_ : last_->next) = block;
  last_ = block;
  out_ = block->bytes;
  out_end_ = block->bytes + kHeapBytes;
}

void LineList::release_log() noexcept {
  while (heap_ != nullptr) {
    HeapBlock* const next = heap_->next;
    memory::release(heap_);
    heap_ = next;
  }
  last_ = nullptr;
  out_ = first_end_ = first_;
  out_end_ = first_ + kFirstBytes;
}

char** LineList::take_lines() noexcept {
  char** lines = nullptr;
  if (count_ != 0) {
    close_log();
    lines = static_cast<char**>(memory::allocate(count_ * sizeof(char*)));
    std::uintptr_t end = 0;
    std::size_t copied = copy_logged(first_, first_end_, lines, end);
    // The log's blocks lie side by side, and glibc, once a free region of
    // them grows to 64 KiB, gives the top of the heap back to the system:
    // freed while lines are still to be allocated, they take away the pages
    // the last call's lines left there, and the lines fault in new ones
    // (16 MiB of text at width 80 paid 5192 page faults a call, which more
    // than doubled its time). So a log that is small beside the result, an
    // eighth at most, is kept until every line has its block; a larger one
    // (lines of a byte or two) is released block by block as it is read,
    // which keeps the peak near the result.
    std::size_t log_bytes = 0;
    for (const HeapBlock* block = heap_; block != nullptr; block = block->next)
      log_bytes += sizeof(HeapBlock);
    const bool keep = log_bytes <= (count_ * (sizeof(char*) + 1) + line_bytes_) / 8;
    for (HeapBlock* block = heap_; block != nullptr;) {
      HeapBlock* const next = block->next;
      copied += copy_logged(block->bytes, block->end, lines + copied, end);
      if (!keep) {
        memory::release(block);
        heap_ = next;
      }
      block = next;
    }
  }
  release_log();
  count_ = 0;
  line_bytes_ = 0;
  previous_end_ = 0;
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
