// Wraps each text at each width once, for callgrind to count the
// instructions and branches of the wrap call alone:
//
//   valgrind --tool=callgrind --branch-sim=yes --instr-atstart=no
//     brenlow_callgrind_lines [--bytes=N] [--widths=20,80] FILE...
//
// Each call runs with callgrind's instrumentation switched on around it
// only, and its counts are dumped on their own, labelled "<name>/<width>"
// (the file's name without its directory and extension). Reading the files
// and wrap_free are not counted. On standard output one tab-separated row a
// call: label, width, lines, bytes. Without valgrind the calls just run.
// `--bytes` takes a prefix of each file (1 MiB by default), cut at a code
// point boundary.
#include <valgrind/callgrind.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "brenlow_native_tools.h"

namespace {

std::string prefix_of(const char* path, std::size_t bytes) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  if (!file) {
    std::fprintf(stderr, "cannot read %s\n", path);
    std::exit(2);
  }
  std::string all = text.str();
  if (all.size() > bytes) {
    while (bytes > 0 && (static_cast<unsigned char>(all[bytes]) & 0xC0) == 0x80)
      --bytes;  // never end inside a code point
    all.resize(bytes);
  }
  return all;
}

std::string name_of(const char* path) {
  std::string name = path;
  const auto slash = name.find_last_of('/');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const auto dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t bytes = std::size_t{1} << 20;
  std::vector<std::uint32_t> widths = {20, 80};
  std::vector<const char*> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--bytes=", 8) == 0) {
      bytes = std::strtoull(argv[i] + 8, nullptr, 10);
    } else if (std::strncmp(argv[i], "--widths=", 9) == 0) {
      widths.clear();
      for (const char* at = argv[i] + 9; *at != '\0';) {
        char* end = nullptr;
        widths.push_back(static_cast<std::uint32_t>(std::strtoul(at, &end, 10)));
        if (end == at) {
          std::fprintf(stderr, "bad --widths: %s\n", argv[i]);
          return 2;
        }
        at = *end == ',' ? end + 1 : end;
      }
    } else if (argv[i][0] == '-') {
      std::fprintf(stderr, "unknown argument %s\n", argv[i]);
      return 2;
    } else {
      files.push_back(argv[i]);
    }
  }
  if (files.empty() || widths.empty()) {
    std::fprintf(stderr, "usage: brenlow_callgrind_lines [--bytes=N] [--widths=W,...] FILE...\n");
    return 2;
  }
  for (const char* path : files) {
    const std::string text = prefix_of(path, bytes);
    for (const std::uint32_t width : widths) {
      const std::string label = name_of(path) + "/" + std::to_string(width);
      CALLGRIND_ZERO_STATS;
      CALLGRIND_START_INSTRUMENTATION;
      WrappedLines* lines = wrap(text.c_str(), width);
      CALLGRIND_STOP_INSTRUMENTATION;
      CALLGRIND_DUMP_STATS_AT(label.c_str());
      if (lines == nullptr) {
        std::fprintf(stderr, "%s: wrap refused the text\n", path);
        return 1;
      }
      std::printf("%s\t%u\t%u\t%zu\n", label.c_str(), width, lines->count, text.size());
      wrap_free(lines);
    }
  }
  return 0;
}
