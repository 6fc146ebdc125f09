// Reader of the shared behaviour case file, tests/cases/wrap_cases.tsv, for
// any C++ test that runs its cases.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace brenlow::test {

struct WrapCase {
  std::string name;  // letters, digits and underscores: usable as a test name
  std::uint32_t width = 0;
  std::string text;  // the raw bytes, possibly with NULs inside
  // The lines wrap() returns, or nothing when it returns null.
  std::optional<std::vector<std::string>> lines;
  int line_number = 0;  // where the case stands in the file
};

// Shown by GoogleTest when a parameterized case fails.
void PrintTo(const WrapCase& c, std::ostream* out);

struct CaseFile {
  std::vector<WrapCase> cases;
  // One message per line that could not be read (or the file itself), each
  // naming the file and line. A test that uses the cases must fail on these.
  std::vector<std::string> errors;
};

CaseFile read_case_file(const std::string& path);

// Decodes one escaped field. Returns nothing, with `error` set, when the
// field has an unknown or incomplete escape.
std::optional<std::string> unescape_field(std::string_view field, std::string& error);

// The opposite direction, for messages: every byte outside printable ASCII
// as \xHH, and backslash, tab, line feed and carriage return as in the file.
std::string escape_bytes(std::string_view bytes);

}  // namespace brenlow::test
