// The command line of brenlow-wrap, read into what the program is to do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brenlow::cli {

struct Options {
  std::uint32_t width = 80;
  bool whole = false;              // each file is one text
  bool null = false;               // records end with NUL, in and out
  std::vector<std::string> files;  // "-" is standard input; none means it alone
};

struct Command {
  enum Kind { kRun, kHelp, kVersion, kBadUsage } kind = kRun;
  Options options;
  std::string error;  // for kBadUsage: one line, without the program's name
};

// Reads argv[1..argc-1] with getopt_long, once a process. Options and
// files may come in any order, short options bundled, a width joined to
// -w or apart; long options are taken by their whole names only. "--"
// makes every argument after it a file.
Command parse_command_line(int argc, char** argv);

// The synopsis line, and the help that --help prints (ending in a line feed).
extern const char kUsage[];
extern const char kHelp[];

}  // namespace brenlow::cli
