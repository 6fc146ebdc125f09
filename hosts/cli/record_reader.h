// The records of a file, read in large blocks into one buffer: each record
// is handed out in place, its end (line feed or NUL) overwritten with a NUL
// so that it is a NUL-terminated text as it stands. The buffer grows for a
// record longer than it and is kept from file to file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brenlow::cli {

struct Record {
  char* text;              // NUL-terminated, in the reader's buffer
  std::size_t length;      // bytes before that NUL
  std::uint64_t offset;    // of its first byte in the file
  std::uint64_t number;    // 1-based
  const char* nul_inside;  // the first NUL byte the file had in the text, or null
  bool well_formed;        // known to be well-formed UTF-8 (else not checked yet)
};

class RecordReader {
 public:
  enum Result { kRecord, kEnd, kNeedInput };

  explicit RecordReader(std::size_t block_bytes = std::size_t{1} << 20);
  ~RecordReader();
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;

  // Reads `fd` next: records that end with `end`, or (`whole`) the whole
  // file as one record, less one `end` that is the file's last byte when
  // `end` is NUL.
  void start(int fd, char end, bool whole);

  // The next record, valid until the next call (a last record need not
  // have its end); or kNeedInput when the bytes read hold no whole record,
  // so that the caller can write out what it has before read_more() waits
  // for input.
  Result next(Record& record);
  // Reads the next block; false on a read error, with errno in error().
  bool read_more();
  int error() const { return error_; }

 private:
  static constexpr std::size_t kNone = SIZE_MAX;

  Record take(std::size_t stop);
  void check_ahead(std::size_t stop);
  void make_room();

  char* buffer_ = nullptr;
  std::size_t capacity_;      // the buffer holds this many bytes and a NUL after them
  std::size_t begin_ = 0;     // where the next record starts
  std::size_t searched_ = 0;  // no end lies in [begin_, searched_)
  std::size_t end_ = 0;       // of the bytes read
  std::size_t nul_ = kNone;   // the first NUL read at or after begin_, when tracked
  // Records that end by checked_ are well-formed UTF-8; those that end by
  // unchecked_ are left to be checked one by one.
  std::size_t checked_ = 0;
  std::size_t unchecked_ = 0;
  std::uint64_t base_ = 0;  // file offset of buffer_[0]
  std::uint64_t number_ = 0;
  int fd_ = -1;
  int error_ = 0;
  char end_byte_ = '\n';
  bool whole_ = false;
  bool track_nul_ = true;
  bool at_eof_ = false;
};

}  // namespace brenlow::cli
