// The lines of one wrap call, each in the NUL-terminated block of its own
// that the host will receive.
//
// While the text is being broken, a line is only noted, as where it starts
// relative to the end of the line before and its length, in a few bytes of
// a compact log. Once the count is known, take_lines() allocates the array
// of exactly that many slots and then each line's block. So the heap holds
// little more than the result at any moment (no growing array of pointers
// to move), and the line breaker and the allocator each run in a loop of
// their own.
#pragma once

#include <cstddef>
#include <cstdint>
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
  // the NUL; its bytes must stay in place until take_lines(). Once the list
  // is full it appends nothing and marks itself overflowed instead.
  void append(std::string_view line) noexcept {
    if (count_ == max_lines_) {
      overflowed_ = true;
      return;
    }
    if (out_end_ - out_ < kMostPerLine) start_log_block();
    unsigned char* out = out_;
    if (line.empty()) {
      // Where an empty line lies does not matter.
      *out++ = 0;
      *out++ = 0;
    } else {
      const auto start = reinterpret_cast<std::uintptr_t>(line.data());
      out = put(out, zigzag(start - previous_end_));
      out = put(out, line.size());
      previous_end_ = start + line.size();
    }
    out_ = out;
    ++count_;
    line_bytes_ += line.size();
  }

  bool overflowed() const noexcept { return overflowed_; }
  std::size_t size() const noexcept { return count_; }

  // Hands over the array of lines, exactly size() slots (null when the list
  // is empty), for release_lines(); the list is left empty.
  char** take_lines() noexcept;

  // Gives each line in order to `visit(const char* first, std::size_t
  // length)` without copying it, for callers that read the lines in place;
  // an empty line's pointer is where the line before it ended (null before
  // the first). The list is left as it was.
  template <class Visit>
  void for_each(Visit&& visit) const noexcept {
    std::uintptr_t end = 0;
    const unsigned char* first_end = last_ == nullptr ? out_ : first_end_;
    visit_logged(first_, first_end, end, visit);
    for (const HeapBlock* block = heap_; block != nullptr; block = block->next)
      visit_logged(block->bytes, block == last_ ? out_ : block->end, end, visit);
  }

  // Reading the log back.
  // The number at `in`, as put() wrote it, and where the next starts.
  static const unsigned char* get(const unsigned char* in, std::uint64_t& n) noexcept {
    n = 0;
    for (int shift = 0;; shift += 7) {
      const unsigned char byte = *in++;
      n |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
      if (byte < 0x80) return in;
    }
  }
  static std::uintptr_t unzigzag(std::uint64_t n) noexcept {
    return static_cast<std::uintptr_t>(n >> 1 ^ (0 - (n & 1)));
  }
  // Gives the lines logged from `in` to `in_end` to `visit`, as for_each()
  // does; `end` is where the line before them ended, and is moved past them.
  template <class Visit>
  static void visit_logged(const unsigned char* in, const unsigned char* in_end,
                           std::uintptr_t& end, Visit& visit) noexcept {
    while (in != in_end) {
      std::uint64_t distance;
      std::uint64_t length;
      in = get(get(in, distance), length);
      if (length != 0) end += unzigzag(distance);
      visit(reinterpret_cast<const char*>(end), static_cast<std::size_t>(length));
      end += length;
    }
  }

 private:
  // The log: a block inside the list, so that a short text allocates
  // nothing for it, then a chain of blocks on the heap, small enough that
  // a heap keeps them on its free lists (Wine's gives back the pages of a
  // freed block of 32 KiB, and every allocation after it pays to take
  // them again).
  static constexpr std::ptrdiff_t kFirstBytes = 2048;
  static constexpr std::ptrdiff_t kHeapBytes = 4 * 1024 - 16;
  // Two numbers of at most ten bytes each.
  static constexpr std::ptrdiff_t kMostPerLine = 20;
  struct HeapBlock {
    HeapBlock* next;
    unsigned char* end;  // of what was written
    unsigned char bytes[kHeapBytes];
  };

  // Signed distances as small unsigned numbers: 0, -1, 1, -2, ...
  static std::uint64_t zigzag(std::uintptr_t difference) noexcept {
    const auto d = static_cast<std::int64_t>(difference);
    return static_cast<std::uint64_t>(d) << 1 ^ static_cast<std::uint64_t>(d >> 63);
  }
  // Seven bits a byte, low bits first; the top bit says more follow.
  static unsigned char* put(unsigned char* out, std::uint64_t n) noexcept {
    while (n >= 0x80) {
      *out++ = static_cast<unsigned char>(n | 0x80);
      n >>= 7;
    }
    *out++ = static_cast<unsigned char>(n);
    return out;
  }

  // Notes where the block being written ends and goes on in a new one.
  void start_log_block() noexcept;
  // Where the block being written ends.
  void close_log() noexcept;
  void release_log() noexcept;

  unsigned char first_[kFirstBytes];
  unsigned char* first_end_ = first_;  // of what was written, once left
  HeapBlock* heap_ = nullptr;          // the first of the chain
  HeapBlock* last_ = nullptr;          // the last of the chain
  unsigned char* out_ = first_;
  unsigned char* out_end_ = first_ + kFirstBytes;
  std::uintptr_t previous_end_ = 0;
  std::size_t count_ = 0;
  std::size_t line_bytes_ = 0;  // the sum of the lengths
  std::size_t max_lines_;
  bool overflowed_ = false;
};

}  // namespace brenlow
