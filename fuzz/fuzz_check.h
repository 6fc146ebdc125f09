// Failure reporting shared by the fuzz targets: print what disagreed and
// abort, so that libFuzzer keeps the input as a crash artifact.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace brenlow::fuzz {

[[noreturn]] inline void fail(const std::string& message) {
  std::fprintf(stderr, "\n==== fuzz check failed\n%s\n", message.c_str());
  std::fflush(stderr);
  std::abort();
}

// The bytes of `text` escaped for a message: printable ASCII as itself,
// everything else as \xHH.
inline std::string escape_bytes(std::string_view text) {
  std::string out;
  char buffer[8];
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      out += c;
    } else {
      std::snprintf(buffer, sizeof buffer, "\\x%02X", byte);
      out += buffer;
    }
  }
  return out;
}

}  // namespace brenlow::fuzz
