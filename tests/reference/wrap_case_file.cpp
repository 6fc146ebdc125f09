/*
 * Reads wrap cases from a text file, one per line, as tab-separated fields: name, width, text,
 * then either "null" or a count followed by that many expected lines. Each line is split at its
 * tabs before any escape is decoded, so an escaped tab stays inside its field. The first bad line
 * ends the reading, and its message comes back through `error` with the path and line number in
 * front.
 */
#include "wrap_case_file.h"

#include <charconv>
#include <fstream>
#include <string_view>

#include "reference_model.h"

namespace brenlow::reference {

namespace {

template <typename Number>
std::optional<Number> parse_number(std::string_view digits, int base) {
  Number value{};
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  // The whole field must be digits: "12a" stops short of the end and is refused, as are an empty
  // field and a value too large for Number.
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
    return std::nullopt;
  }
  return value;
}

std::optional<std::string> unescape(std::string_view field, std::string& error) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\') {
      out += field[i];
      continue;
    }
    if (++i == field.size()) {
      error = "backslash at the end of a field";
      return std::nullopt;
    }
    switch (field[i]) {
      case '\\':
        out += '\\';
        break;
      case 't':
        out += '\t';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 'x': {
        const auto byte = parse_number<unsigned>(field.substr(i + 1, 2), 16);
        // substr shortens its result at the end of the field, so "\x4" would still parse as 4; the
        // length test refuses it. The byte goes out raw, which lets a case hold ill-formed UTF-8.
        if (i + 3 > field.size() || !byte) {
          error = "\\x needs two hexadecimal digits";
          return std::nullopt;
        }
        out += static_cast<char>(*byte);
        i += 2;
        break;
      }
      case 'u': {
        const std::size_t close = field.find('}', i);
        // The brace test also keeps the length below from wrapping around: with '{' at i + 1,
        // `close` is at least i + 2. Empty braces then fail in parse_number.
        if (i + 1 >= field.size() || field[i + 1] != '{' || close == std::string_view::npos) {
          error = "\\u needs {hexadecimal digits}";
          return std::nullopt;
        }
        const auto cp = parse_number<std::uint32_t>(field.substr(i + 2, close - i - 2), 16);
        if (!cp || *cp > 0x10FFFF || (*cp >= 0xD800 && *cp <= 0xDFFF)) {
          error = "\\u{...} is not a Unicode scalar value";
          return std::nullopt;
        }
        append_utf8(out, *cp);
        // Leaves i on the closing brace; the loop's own increment steps past it.
        i = close;
        break;
      }
      default:
        error = std::string("unknown escape \\") + field[i];
        return std::nullopt;
    }
  }
  return out;
}

std::vector<std::string_view> split_tabs(std::string_view line) {
  std::vector<std::string_view> fields;
  while (true) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    // The last field has no tab after it, so a trailing tab yields one more, empty field.
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

std::optional<WrapCase> parse_case(std::string_view line, std::string& error) {
  const std::vector<std::string_view> fields = split_tabs(line);
  if (fields.size() < 4) {
    error = "fewer than four fields";
    return std::nullopt;
  }
  WrapCase c;
  c.name = std::string(fields[0]);
  const auto width = parse_number<std::uint32_t>(fields[1], 10);
  if (!width) {
    error = "width is not a 32-bit unsigned number";
    return std::nullopt;
  }
  c.width = *width;
  auto text = unescape(fields[2], error);
  if (!text) return std::nullopt;
  c.text = std::move(*text);
  if (fields[3] == "null") {
    if (fields.size() != 4) {
      error = "fields after null";
      return std::nullopt;
    }
    return c;
  }
  const auto count = parse_number<std::size_t>(fields[3], 10);
  // Six fields must carry the count 2. The size check above keeps this subtraction from going
  // below zero.
  if (!count || *count != fields.size() - 4) {
    error = "the line count does not match the fields after it";
    return std::nullopt;
  }
  // Set even for a count of 0, so that an expected empty list stays distinct from "null", which
  // returns with `lines` unset.
  c.lines.emplace();
  for (std::size_t k = 4; k < fields.size(); ++k) {
    auto decoded = unescape(fields[k], error);
    if (!decoded) return std::nullopt;
    c.lines->push_back(std::move(*decoded));
  }
  return c;
}

}  // namespace

std::optional<std::vector<WrapCase>> read_wrap_cases(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return std::nullopt;
  }
  std::vector<WrapCase> cases;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // The stream is binary, so a CRLF ending leaves its CR here. A CR that belongs to the last
    // field has to be written as an escape.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    auto c = parse_case(line, error);
    if (!c) {
      error = path + ":" + std::to_string(number) + ": " + error;
      return std::nullopt;
    }
    cases.push_back(std::move(*c));
  }
  return cases;
}

}  // namespace brenlow::reference
