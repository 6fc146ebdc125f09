/*
 * Turns the arguments into a Command in one pass from left to right, and holds the usage and help
 * texts. The first --help, --version or error met as an option ends the pass, so nothing after it
 * is looked at. Settings are stored as they are read, so of several widths the last one counts.
 */
#include "options.h"

#include <cstring>
#include <string_view>
#include <utility>

namespace brenlow::cli {

const char kUsage[] =
    "Usage: brenlow-wrap [-w WIDTH | --width WIDTH | --width=WIDTH] [--whole] [-0 | --null] "
    "[--help] [--version] [FILE...]\n";

const char kHelp[] =
    "Usage: brenlow-wrap [-w WIDTH | --width WIDTH | --width=WIDTH] [--whole] [-0 | --null] "
    "[--help] [--version] [FILE...]\n"
    "Wrap each line of the FILEs (standard input when there are none, or for -)\n"
    "into lines of at most WIDTH bytes, cut where Unicode allows a line break\n"
    "(UAX #14) or else between characters (UAX #29), and trimmed of white space.\n"
    "\n"
    "  -w, --width WIDTH  bytes per line, 0 to 4294967295 (default 80)\n"
    "      --whole        wrap each file as one text, its line feeds included\n"
    "  -0, --null         records end with NUL instead of line feed, in and out\n"
    "      --help         print this help and exit\n"
    "      --version      print the version and exit\n"
    "\n"
    "Exit status: 0 on success, 1 when an input is ill-formed UTF-8, holds a NUL,\n"
    "can't be read, or the output can't be written, 2 for a bad command line.\n";

namespace {

// A decimal number from 0 to 2^32 - 1, digits only.
bool read_width(std::string_view text, std::uint32_t& width) {
  // Without this test an empty value, as from "--width=", would be read as 0.
  if (text.empty()) return false;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Tested after each digit, so value is below 2^32 before the next multiplication and can't
    // overflow 64 bits: 4294967296 is refused at its tenth digit, when 429496729 * 10 + 6 passes
    // the limit.
    if (value > UINT32_MAX) return false;
  }
  width = static_cast<std::uint32_t>(value);
  return true;
}

Command bad_usage(std::string error) {
  Command command;
  command.kind = Command::kBadUsage;
  command.error = std::move(error);
  return command;
}

}  // namespace

Command parse_command_line(int argc, const char* const* argv) {
  // kind starts as kRun, so getting through the loop without an early return means a run.
  Command command;
  Options& options = command.options;
  bool only_files = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // An empty argument counts as a file name; testing for it first keeps arg[0] within bounds.
    if (only_files || arg == "-" || arg.empty() || arg[0] != '-') {
      options.files.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      only_files = true;
    } else if (arg == "-w" || arg == "--width" || arg.starts_with("--width=")) {
      std::string_view value;
      if (arg.starts_with("--width=")) {
        value = arg.substr(std::strlen("--width="));
      } else if (i + 1 < argc) {
        // Takes the next argument whatever it looks like, so "-w --whole" fails as an invalid
        // width.
        value = argv[++i];
      } else {
        return bad_usage("option '" + std::string(arg) + "' needs a width");
      }
      if (!read_width(value, options.width))
        return bad_usage("invalid width '" + std::string(value) +
                         "' (a whole number from 0 to 4294967295)");
    } else if (arg == "--whole") {
      options.whole = true;
    } else if (arg == "-0" || arg == "--null") {
      options.null = true;
    } else if (arg == "--help") {
      command.kind = Command::kHelp;
      return command;
    } else if (arg == "--version") {
      command.kind = Command::kVersion;
      return command;
    } else {
      return bad_usage("unknown option '" + std::string(arg) + "'");
    }
  }
  return command;
}

}  // namespace brenlow::cli
