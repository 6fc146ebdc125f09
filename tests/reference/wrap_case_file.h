// Reader of the shared behaviour cases of `wrap` (tests/cases/wrap_cases.tsv):
//   name TAB width TAB text TAB expected
// where expected is `null` or a line count N and then N line fields. Fields
// are escaped: \\ \t \n \r, \xHH a raw byte, \u{H...} a code point as UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brenlow::reference {

struct WrapCase {
  std::string name;
  std::uint32_t width = 0;
  std::string text;                               // may hold a NUL and bytes that are not UTF-8
  std::optional<std::vector<std::string>> lines;  // nothing for `null`
};

// Every case of the file at `path`. Nothing, with `error` set, when the file
// cannot be read or a line in it is malformed.
std::optional<std::vector<WrapCase>> read_wrap_cases(const std::string& path, std::string& error);

}  // namespace brenlow::reference
