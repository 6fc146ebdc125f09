/*
 * Passes buffered bytes to the descriptor in order; the first error other than EINTR is kept in
 * error_, which stops every later write.
 */
#include "output.h"

#include <cerrno>

#include "system_io.h"

namespace brenlow::cli {

Output::Output(int fd, std::size_t capacity)
    : fd_(fd), buffer_(new char[capacity]), capacity_(capacity) {}

bool Output::flush() {
  write_all(buffer_.get(), used_);
  // Emptied after a failure too, so the unwritten bytes are dropped.
  used_ = 0;
  return !failed();
}

void Output::put_long_line(const char* line, std::size_t length, char end) {
  if (!flush()) return;
  // A line longer than the buffer goes out as it is, without a copy.
  if (length >= capacity_) {
    write_all(line, length);
  } else {
    std::memcpy(buffer_.get(), line, length);
    used_ = length;
  }
  // `end` lands at index 0 after a direct write, or at capacity_ - 1 at most after the copy.
  buffer_[used_++] = end;
}

void Output::write_all(const char* bytes, std::size_t length) {
  while (length > 0 && error_ == 0) {
    const auto written = io::write_some(fd_, bytes, length);
    if (written < 0) {
      if (errno != EINTR) error_ = errno;
      continue;
    }
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
}

}  // namespace brenlow::cli
