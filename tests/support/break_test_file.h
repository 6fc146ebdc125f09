// Reader of the break test files of the Unicode Character Database as kept
// in data/ucd-*/auxiliary/*BreakTest.json: an object whose one member is an
// array of strings like "× 0023 ÷ 0020 ÷".
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brenlow::test {

// The strings of the array in a JSON file that holds either an array of
// strings or an object whose members are such arrays (their strings in
// order). Nothing, with `error` set, when the file is anything else.
std::optional<std::vector<std::string>> read_json_strings(const std::string& path,
                                                          std::string& error);

struct BreakCase {
  std::string source;  // the string as written in the file
  std::string text;    // its code points in UTF-8
  // The byte offset after every code point that ÷ follows; the mark before
  // the first code point (start of text) is left out.
  std::vector<std::size_t> breaks;
};

// Parses one test string: marks (÷ break, × no break) and hexadecimal code
// points alternating, separated by spaces, a mark first and last.
std::optional<BreakCase> parse_break_case(std::string_view source, std::string& error);

std::string format_offsets(const std::vector<std::size_t>& offsets);

struct ConformanceRun {
  std::size_t cases = 0;
  std::size_t failures = 0;  // cases whose offsets differ, and unreadable strings
  std::string report;        // the first `shown` failures, one per line
  std::string error;         // set when the file could not be read at all
};

// Runs every case of the break test file at `path` through `breaks`, which
// returns the offsets a service reports for a text, and compares them.
ConformanceRun run_break_test(
    const std::string& path,
    const std::function<std::vector<std::size_t>(std::string_view)>& breaks,
    std::size_t shown = 200);

}  // namespace brenlow::test
