// The conformance cases of the Unicode Character Database break tests, as
// kept in data/ucd-*/auxiliary/*BreakTest.json: a JSON object whose member
// is an array of strings like "× 0023 ÷ 0020 ÷".
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brenlow::reference {

struct BreakCase {
  std::string source;          // the string as written in the file
  std::u32string code_points;  // the code points between the marks
  // For every mark after a code point, whether it is ÷: element k is the
  // position after code point k. The mark at the start of text is left out.
  std::vector<bool> breaks;
};

// Parses one case string: a mark (÷ or ×), then code points in hexadecimal
// and marks alternating, separated by single spaces, a mark last.
std::optional<BreakCase> parse_break_case(std::string_view source, std::string& error);

// Every case of the file at `path`, in file order. Nothing, with `error`
// set, when the file cannot be read or a string in it cannot be parsed.
std::optional<std::vector<BreakCase>> read_break_cases(const std::string& path, std::string& error);

}  // namespace brenlow::reference
