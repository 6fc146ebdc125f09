#include "options.h"

#include <getopt.h>

#include <cstring>
#include <string_view>
#include <utility>

namespace brenlow::cli {

const char kUsage[] = "Usage: brenlow-wrap [-0bs] [-w WIDTH] [--whole] [FILE...]\n";

const char kHelp[] =
    "Usage: brenlow-wrap [-0bs] [-w WIDTH] [--whole] [FILE...]\n"
    "Wrap each line of the FILEs (standard input when there are none, or for -)\n"
    "into lines of at most WIDTH bytes, cut where Unicode allows a line break\n"
    "(UAX #14) or else between characters (UAX #29), and trimmed of white space.\n"
    "\n"
    "  -w, --width=WIDTH  bytes per line, 0 to 4294967295 (default 80)\n"
    "      --whole        wrap each file as one text, its line feeds included\n"
    "  -0, --null         records end with NUL instead of line feed, in and out\n"
    "  -b, --bytes        no effect: widths are always counted in bytes\n"
    "  -s, --spaces       no effect: lines always end at break opportunities\n"
    "      --help         print this help and exit\n"
    "      --version      print the version and exit\n"
    "\n"
    "Options may come before or after the FILEs; short ones may be bundled and\n"
    "take their value joined or apart (-bsw40, -w40, -w 40); after -- every\n"
    "argument is a FILE. So fold -b -s -w 40 becomes brenlow-wrap -b -s -w 40.\n"
    "\n"
    "Exit status: 0 on success, 1 when an input is ill-formed UTF-8, holds a NUL,\n"
    "can't be read, or the output can't be written, 2 for a bad command line.\n"
    "A closed pipe ends the program quietly (status 141), as it ends fold.\n";

namespace {

// Long options without a short form.
enum : int { kWholeOption = 256, kHelpOption, kVersionOption };

const option kLongOptions[] = {
    {"width", required_argument, nullptr, 'w'},
    {"whole", no_argument, nullptr, kWholeOption},
    {"null", no_argument, nullptr, '0'},
    {"bytes", no_argument, nullptr, 'b'},
    {"spaces", no_argument, nullptr, 's'},
    {"help", no_argument, nullptr, kHelpOption},
    {"version", no_argument, nullptr, kVersionOption},
    {nullptr, 0, nullptr, 0},
};

// "-": files come back in order, as option 1, and nothing is permuted, so
// that argv[optind] before each call is the argument about to be read.
constexpr char kShortOptions[] = "-w:0bs";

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

// The long option that `arg` ("--name" or "--name=value") names exactly;
// null for a name getopt_long would take as an abbreviation, since a later
// option could make it ambiguous.
const option* long_option_named(std::string_view arg) {
  const std::string_view name = arg.substr(2, arg.find('=') - 2);
  for (const option* o = kLongOptions; o->name != nullptr; ++o)
    if (name == o->name) return o;
  return nullptr;
}

// The message for what getopt_long refused in `arg`, the argument being
// read; `short_option` is the short option at fault in a bundle.
std::string refusal(std::string_view arg, int short_option) {
  if (arg.starts_with("--")) {
    const option* o = long_option_named(arg);
    if (o == nullptr) return "unknown option '" + std::string(arg) + "'";
    if (o->has_arg == required_argument)
      return "option '--" + std::string(o->name) + "' needs a width";
    return "option '--" + std::string(o->name) + "' takes no value";
  }
  if (short_option == 'w') return "option '-w' needs a width";
  // getopt reads bytes: the unknown option is the first character of the
  // bundle that is none of the flags before it, named whole.
  const std::size_t at = arg.find_first_not_of("0bs", 1);
  if (at == std::string_view::npos)
    return "unknown option '-" + std::string(1, static_cast<char>(short_option)) + "'";
  const auto lead = static_cast<unsigned char>(arg[at]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return "unknown option '-" + std::string(arg.substr(at, length)) + "'";
}

}  // namespace

Command parse_command_line(int argc, char** argv) {
  Command command;
  Options& options = command.options;
  opterr = 0;  // the messages are the program's own
  for (;;) {
    const int before = optind;
    const std::string_view arg = before < argc ? argv[before] : "";
    const int c = getopt_long(argc, argv, kShortOptions, kLongOptions, nullptr);
    if (c == -1) break;
    if (c == '?') return bad_usage(refusal(arg, optopt));
    if (arg.starts_with("--") && long_option_named(arg) == nullptr)
      return bad_usage("unknown option '" + std::string(arg) + "'");
    switch (c) {
      case 1:
        options.files.emplace_back(optarg);
        break;
      case 'w':
        if (!read_width(optarg, options.width))
          return bad_usage("invalid width '" + std::string(optarg) +
                           "' (a whole number from 0 to 4294967295)");
        break;
      case kWholeOption:
        options.whole = true;
        break;
      case '0':
        options.null = true;
        break;
      case 'b':  // widths are bytes: fold's -b is what the tool always does
      case 's':  // and so is its -s, ending lines where a break is allowed
        break;
      case kHelpOption:
        command.kind = Command::kHelp;
        return command;
      case kVersionOption:
        command.kind = Command::kVersion;
        return command;
      default:
        return bad_usage("unknown option '" + std::string(arg) + "'");
    }
  }
  // What follows "--".
  for (int i = optind; i < argc; ++i)
    options.files.emplace_back(argv[i]);
  return command;
}

}  // namespace brenlow::cli
