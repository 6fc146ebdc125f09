/*
 * Reads break test files in two stages: a small scanner pulls the strings out of the JSON arrays,
 * then each string is parsed into code points and break flags. Errors travel as an empty optional
 * plus a message, to which the file reader adds the path and the offending string. One bad string
 * fails the whole file, so a caller never gets a partial list.
 */
#include "break_test_cases.h"

#include <charconv>
#include <fstream>
#include <iterator>

namespace brenlow::reference {

namespace {

constexpr std::string_view kBreakMark = "\u00F7";    // ÷
constexpr std::string_view kNoBreakMark = "\u00D7";  // ×

// The JSON string literals that stand inside an array, decoded. Only the
// escapes the UCD files could use are understood; \u escapes are not.
std::optional<std::vector<std::string>> strings_in_arrays(std::string_view json,
                                                          std::string& error) {
  std::vector<std::string> strings;
  // Brackets inside strings are consumed by the string branch and do not count. Strings at depth
  // 0, such as the keys of the outer object, are scanned but not kept.
  int depth = 0;
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (c == '[') {
      ++depth;
    } else if (c == ']') {
      --depth;
    } else if (c == '"') {
      std::string value;
      for (++i; i < json.size() && json[i] != '"'; ++i) {
        if (json[i] == '\\') {
          // The backslash is skipped and the character after it is kept as it stands, which is
          // right only for these three escapes.
          if (++i == json.size() || (json[i] != '"' && json[i] != '\\' && json[i] != '/')) {
            error = "unsupported escape in a string";
            return std::nullopt;
          }
        }
        value += json[i];
      }
      if (i == json.size()) {
        error = "unterminated string";
        return std::nullopt;
      }
      if (depth > 0) strings.push_back(std::move(value));
    }
  }
  if (depth != 0) {
    error = "unbalanced brackets";
    return std::nullopt;
  }
  return strings;
}

}  // namespace

std::optional<BreakCase> parse_break_case(std::string_view source, std::string& error) {
  BreakCase c;
  c.source = std::string(source);
  std::string_view rest = source;
  bool expect_mark = true;
  bool first = true;
  while (!rest.empty()) {
    const std::size_t space = rest.find(' ');
    const std::string_view token = rest.substr(0, space);
    rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    if (expect_mark) {
      if (token != kBreakMark && token != kNoBreakMark) {
        error = "expected a mark, found '" + std::string(token) + "'";
        return std::nullopt;
      }
      // Dropping the first mark lines up breaks[k] with the position after code_points[k]. "× 0023
      // ÷ 0020 ÷" gives two code points and the flags true, true.
      if (!first) c.breaks.push_back(token == kBreakMark);
      first = false;
    } else {
      std::uint32_t cp = 0;
      const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), cp, 16);
      // The whole token must be hexadecimal, so trailing characters fail, as does the empty token
      // that a doubled space leaves. Surrogates are refused because they are not characters that
      // text can hold.
      if (token.empty() || ec != std::errc() || end != token.data() + token.size() ||
          cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        error = "expected a code point, found '" + std::string(token) + "'";
        return std::nullopt;
      }
      c.code_points.push_back(cp);
    }
    expect_mark = !expect_mark;
  }
  // expect_mark is still true when the source is empty or ends in a code point; a lone mark is
  // caught by the empty code_points.
  if (expect_mark || c.code_points.empty()) {
    error = "a case must alternate marks and code points, a mark first and last";
    return std::nullopt;
  }
  return c;
}

std::optional<std::vector<BreakCase>> read_break_cases(const std::string& path,
                                                       std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return std::nullopt;
  }
  const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto strings = strings_in_arrays(json, error);
  if (!strings) {
    error = path + ": " + error;
    return std::nullopt;
  }
  std::vector<BreakCase> cases;
  for (const std::string& s : *strings) {
    auto c = parse_break_case(s, error);
    if (!c) {
      error = path + ": \"" + s + "\": " + error;
      return std::nullopt;
    }
    cases.push_back(std::move(*c));
  }
  return cases;
}

}  // namespace brenlow::reference
