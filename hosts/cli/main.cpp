// brenlow-wrap: wraps lines of text to a number of bytes, each input line
// (or each file, with --whole) as one text for the library.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "options.h"
#include "output.h"
#include "record_reader.h"
#include "system_io.h"
#include "wrap_stream.h"

namespace {

using brenlow::cli::FileOutcome;

constexpr char kName[] = "brenlow-wrap";

// The status after a failed write. A reader that has gone (a closed pipe:
// `brenlow-wrap big.txt | head -1`) wants no more and gets no message, as
// with fold; the status is the one a shell gives a program ended by
// SIGPIPE, which is how it ends where writing to a closed pipe raises it.
int write_failed(const int error) {
  if (error == EPIPE) return 141;
  std::fprintf(stderr, "%s: write error: %s\n", kName, std::strerror(error));
  return 1;
}

// Writes `text` (a line feed at its end) as the lines are written, so that
// a closed pipe or a full disk is taken the same way.
int print(const std::string& text) {
  brenlow::cli::Output output(1, text.size());
  output.put_line(text.data(), text.size() - 1, '\n');
  return output.flush() ? 0 : write_failed(output.error());
}

// Wraps every file in turn. A file that can't be opened or read is
// reported and skipped; bad input or a write error ends the run.
int run(const brenlow::cli::Options& options) {
  brenlow::cli::Output output(1);
  brenlow::cli::RecordReader reader;
  int status = 0;
  const std::vector<std::string> standard_input{"-"};
  for (const std::string& file : options.files.empty() ? standard_input : options.files) {
    const bool is_standard_input = file == "-";
    const char* name = is_standard_input ? "standard input" : file.c_str();
    const int fd = is_standard_input ? 0 : brenlow::cli::io::open_to_read(file.c_str());
    if (fd < 0) {
      std::fprintf(stderr, "%s: %s: %s\n", kName, name, std::strerror(errno));
      status = 1;
      continue;
    }
    reader.start(fd, options.null ? '\0' : '\n', options.whole);
    const FileOutcome outcome = wrap_records(reader, options, output);
    if (!is_standard_input) brenlow::cli::io::close_file(fd);
    switch (outcome.kind) {
      case FileOutcome::kDone:
        break;
      case FileOutcome::kReadError:
        std::fprintf(stderr, "%s: %s: %s\n", kName, name, std::strerror(outcome.error));
        status = 1;
        break;
      case FileOutcome::kIllFormed:
      case FileOutcome::kNulByte:
        // What came before the record goes out first.
        if (!output.flush()) return write_failed(output.error());
        std::fprintf(stderr, "%s: %s:%" PRIu64 ": %s at byte %" PRIu64 "\n", kName, name,
                     outcome.record,
                     outcome.kind == FileOutcome::kNulByte ? "NUL byte" : "ill-formed UTF-8",
                     outcome.offset);
        return 1;
      case FileOutcome::kWriteError:
        return write_failed(outcome.error);
    }
  }
  if (!output.flush()) return write_failed(output.error());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  brenlow::cli::io::prepare_standard_streams();
  const brenlow::cli::Command command = brenlow::cli::parse_command_line(argc, argv);
  switch (command.kind) {
    case brenlow::cli::Command::kHelp:
      return print(brenlow::cli::kHelp);
    case brenlow::cli::Command::kVersion:
      return print(std::string(kName) + " " + BRENLOW_VERSION + "\n");
    case brenlow::cli::Command::kBadUsage:
      std::fprintf(stderr, "%s: %s\n%s", kName, command.error.c_str(), brenlow::cli::kUsage);
      return 2;
    case brenlow::cli::Command::kRun:
      break;
  }
  return run(command.options);
}
