// Standard output through one large buffer, written with write(2) when it
// fills or is flushed (before the program waits for input): no call per
// line. After a failed write nothing more is written, and the error is kept
// for the program's message.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>

namespace brenlow::cli {

class Output {
 public:
  explicit Output(int fd, std::size_t capacity = std::size_t{1} << 20);

  // `length` bytes from `line`, then `end`.
  void put_line(const char* line, std::size_t length, char end) {
    if (length < capacity_ - used_) {
      std::memcpy(buffer_.get() + used_, line, length);
      used_ += length;
      buffer_[used_++] = end;
    } else {
      put_long_line(line, length, end);
    }
  }

  // Writes out what the buffer holds; false once a write has failed.
  bool flush();
  bool failed() const { return error_ != 0; }
  int error() const { return error_; }  // errno of the failed write

 private:
  void put_long_line(const char* line, std::size_t length, char end);
  void write_all(const char* bytes, std::size_t length);

  int fd_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;
  std::size_t used_ = 0;
  int error_ = 0;
};

}  // namespace brenlow::cli
