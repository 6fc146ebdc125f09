// Wrapping one file's records onto the output: the tool's inner loop.
#pragma once

#include <cstdint>

#include "options.h"
#include "output.h"
#include "record_reader.h"

namespace brenlow::cli {

struct FileOutcome {
  enum Kind { kDone, kReadError, kIllFormed, kNulByte, kWriteError } kind = kDone;
  std::uint64_t record = 0;  // 1-based, for kIllFormed and kNulByte
  std::uint64_t offset = 0;  // in the file, of the offending byte
  int error = 0;             // errno, for kReadError and kWriteError
};

// Writes the lines of each record of the file that `reader` has been
// started on, each followed by the records' end byte; an input line that
// gives no lines gives one empty line. Stops at the first record that is
// not well-formed UTF-8 or holds a NUL, writing nothing of it.
FileOutcome wrap_records(RecordReader& reader, const Options& options, Output& output);

}  // namespace brenlow::cli
