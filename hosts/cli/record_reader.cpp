#include "record_reader.h"

#include <cerrno>
#include <cstring>

#include "support/allocate.h"
#include "support/utf8.h"
#include "system_io.h"

namespace brenlow::cli {

namespace {
// Room after the bytes read for the NUL that ends the last record.
constexpr std::size_t kTail = 1;
}  // namespace

RecordReader::RecordReader(std::size_t block_bytes)
    : buffer_(static_cast<char*>(memory::allocate(block_bytes + kTail))), capacity_(block_bytes) {}

RecordReader::~RecordReader() {
  memory::release(buffer_);
}

void RecordReader::start(int fd, char end, bool whole) {
  fd_ = fd;
  end_byte_ = end;
  whole_ = whole;
  // With NUL as the end of records, no record can hold one; as one text,
  // a file's NULs are kept track of whatever ends records.
  track_nul_ = whole || end != '\0';
  begin_ = searched_ = end_ = checked_ = unchecked_ = 0;
  nul_ = kNone;
  base_ = number_ = 0;
  error_ = 0;
  at_eof_ = false;
}

RecordReader::Result RecordReader::next(Record& record) {
  if (!whole_) {
    const auto* found =
        static_cast<char*>(std::memchr(buffer_ + searched_, end_byte_, end_ - searched_));
    if (found != nullptr) {
      record = take(static_cast<std::size_t>(found - buffer_));
      return kRecord;
    }
    searched_ = end_;
  }
  if (!at_eof_) return kNeedInput;
  if (begin_ == end_ && (!whole_ || number_ > 0)) return kEnd;
  std::size_t stop = end_;
  if (whole_ && end_byte_ == '\0' && stop > begin_ && buffer_[stop - 1] == '\0') --stop;
  record = take(stop);
  begin_ = searched_ = end_;
  return kRecord;
}

// Line feeds end records, so every record up to the last line feed read is
// checked in one pass over the block (records of well-formed UTF-8 joined
// by line feeds are well-formed, and the other way round), at the speed the
// library's check reaches on long texts rather than one short text at a
// time. When that pass fails, the records it covered are checked one by
// one, which finds the record at fault.
void RecordReader::check_ahead(std::size_t stop) {
  // A last record without its line feed is checked alone.
  if (whole_ || end_byte_ != '\n' || stop <= unchecked_ || stop == end_) return;
  std::size_t until = end_ - 1;  // the line feed at `stop` is the last one at worst
  while (buffer_[until] != '\n')
    --until;
  buffer_[until] = '\0';
  const std::size_t length = utf8::measure(buffer_ + begin_);
  buffer_[until] = '\n';
  if (length == utf8::kMalformed) {
    unchecked_ = until;
  } else {
    // Up to a NUL the file holds, or to the last line feed.
    checked_ = begin_ + length;
  }
}

Record RecordReader::take(std::size_t stop) {
  if (stop > checked_) check_ahead(stop);
  Record record{buffer_ + begin_, stop - begin_, base_ + begin_,
                ++number_,        nullptr,       stop <= checked_};
  if (nul_ < stop) {
    record.nul_inside = buffer_ + nul_;
    // The bytes after this record are as they were read.
    nul_ = kNone;
    for (std::size_t i = stop + 1; i < end_; ++i) {
      if (buffer_[i] == '\0') {
        nul_ = i;
        break;
      }
    }
  }
  buffer_[stop] = '\0';
  begin_ = searched_ = stop + 1;
  return record;
}

bool RecordReader::read_more() {
  make_room();
  for (;;) {
    const long got = io::read_some(fd_, buffer_ + end_, capacity_ - end_);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error_ = errno;
      return false;
    }
    if (got == 0) {
      at_eof_ = true;
      return true;
    }
    const auto bytes = static_cast<std::size_t>(got);
    if (track_nul_ && nul_ == kNone) {
      const void* nul = std::memchr(buffer_ + end_, 0, bytes);
      if (nul != nullptr) nul_ = static_cast<std::size_t>(static_cast<const char*>(nul) - buffer_);
    }
    end_ += bytes;
    return true;
  }
}

// Moves the start of the record being read to the front of the buffer, and
// doubles the buffer when that record fills half of it, so every read takes
// at least half a buffer and each byte is moved a bounded number of times.
void RecordReader::make_room() {
  if (begin_ > 0) {
    const std::size_t kept = end_ - begin_;
    std::memmove(buffer_, buffer_ + begin_, kept);
    base_ += begin_;
    searched_ -= begin_;
    if (nul_ != kNone) nul_ -= begin_;
    checked_ = checked_ > begin_ ? checked_ - begin_ : 0;
    unchecked_ = unchecked_ > begin_ ? unchecked_ - begin_ : 0;
    end_ = kept;
    begin_ = 0;
  }
  if (end_ > capacity_ / 2) {
    capacity_ *= 2;
    buffer_ = static_cast<char*>(memory::reallocate(buffer_, capacity_ + kTail));
  }
}

}  // namespace brenlow::cli
