/*
 * Reads the tab-separated case file into WrapCase records and collects a message for each line it
 * has to refuse. read_case_file splits the content into lines and hands each to read_case, which
 * splits it into fields, checks them in order and decodes the text fields with unescape_field. A
 * bad line does not stop the reading, so one run reports them all. escape_bytes goes the other
 * way, for PrintTo.
 */
#include "case_file.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <set>

#include "utf8_encode.h"

namespace brenlow::test {

namespace {

// The whole of `digits` must be hex: no sign, no 0x prefix, nothing left over, and a value that
// fits 32 bits.
std::optional<std::uint32_t> parse_hex(std::string_view digits) {
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
    return std::nullopt;
  }
  return value;
}

// Gives one field more than there are separators, so empty fields survive: "a", tab, tab, "b"
// gives three. The fields are views into `line` and last only as long as its bytes.
std::vector<std::string_view> split(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  while (true) {
    const std::size_t at = line.find(separator);
    fields.push_back(line.substr(0, at));
    if (at == std::string_view::npos) return fields;
    line.remove_prefix(at + 1);
  }
}

bool is_identifier(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

template <typename Number>
std::optional<Number> parse_decimal(std::string_view digits) {
  Number value{};
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
    return std::nullopt;
  }
  return value;
}

// Reads one case line; returns an error message, empty on success.
std::string read_case(std::string_view line, WrapCase& c) {
  // Splitting comes before unescaping, so a tab written as \t inside a field does not divide it.
  const std::vector<std::string_view> fields = split(line, '\t');
  if (fields.size() < 4) return "fewer than 4 fields";
  c.name = std::string(fields[0]);
  if (!is_identifier(c.name)) return "name is not made of letters, digits and underscores";
  const auto width = parse_decimal<std::uint32_t>(fields[1]);
  if (!width) return "width is not a 32-bit unsigned decimal number";
  c.width = *width;
  std::string error;
  auto text = unescape_field(fields[2], error);
  if (!text) return "text: " + error;
  c.text = std::move(*text);
  if (fields[3] == "null") {
    if (fields.size() != 4) return "fields after null";
    c.lines.reset();
    return {};
  }
  const auto count = parse_decimal<std::size_t>(fields[3]);
  if (!count) return "expected is neither null nor a line count";
  // The count guards against lost or extra tabs: with 6 fields the announced count must be 2. The
  // subtraction cannot wrap, as fewer than 4 fields were refused above.
  if (fields.size() - 4 != *count) {
    return std::to_string(*count) + " lines announced, " + std::to_string(fields.size() - 4) +
           " given";
  }
  // Sets an empty list even for a count of 0, which keeps "no lines" apart from null.
  c.lines.emplace();
  for (std::size_t i = 4; i < fields.size(); ++i) {
    auto decoded = unescape_field(fields[i], error);
    if (!decoded) return "line " + std::to_string(i - 3) + ": " + error;
    c.lines->push_back(std::move(*decoded));
  }
  return {};
}

}  // namespace

void PrintTo(const WrapCase& c, std::ostream* out) {
  *out << c.name << " (line " << c.line_number << ", width " << c.width << ", text \""
       << escape_bytes(c.text) << "\")";
}

std::optional<std::string> unescape_field(std::string_view field, std::string& error) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\') {
      out += field[i];
      continue;
    }
    if (++i == field.size()) {
      error = "backslash at the end of the field";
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
        // Here i is at the x, so both digits exist only if i + 2 is still inside the field.
        const auto byte = i + 2 < field.size() ? parse_hex(field.substr(i + 1, 2)) : std::nullopt;
        if (!byte) {
          error = "\\x needs two hex digits at byte " + std::to_string(i - 1);
          return std::nullopt;
        }
        out += static_cast<char>(*byte);
        i += 2;
        break;
      }
      case 'u': {
        const std::size_t close = field.find('}', i);
        const auto cp =
            i + 1 < field.size() && field[i + 1] == '{' && close != field.npos && close - i - 2 <= 6
                ? parse_hex(field.substr(i + 2, close - i - 2))
                : std::nullopt;
        if (!cp || *cp > 0x10FFFF || (*cp >= 0xD800 && *cp <= 0xDFFF)) {
          error = "\\u{...} needs a Unicode scalar value in hex at byte " + std::to_string(i - 1);
          return std::nullopt;
        }
        append_utf8(out, static_cast<char32_t>(*cp));
        i = close;
        break;
      }
      default:
        error = std::string("unknown escape \\") + field[i] + " at byte " + std::to_string(i - 1);
        return std::nullopt;
    }
  }
  return out;
}

std::string escape_bytes(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : bytes) {
    // A signed char of 0x80 or more would be negative, and the shift below would index before the
    // start of kHex.
    const auto byte = static_cast<unsigned char>(ch);
    switch (byte) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (byte >= 0x20 && byte < 0x7F) {
          out += ch;
        } else {
          out += "\\x";
          out += kHex[byte >> 4];
          out += kHex[byte & 0xF];
        }
    }
  }
  return out;
}

CaseFile read_case_file(const std::string& path) {
  CaseFile file;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    file.errors.push_back(path + ": cannot be opened");
    return file;
  }
  const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::set<std::string, std::less<>> names;
  int number = 0;
  // The lines are views into `content`, which therefore has to live through the loop. A final line
  // feed yields one empty last line, skipped like the comments.
  for (const std::string_view line : split(content, '\n')) {
    ++number;
    if (line.empty() || line.front() == '#') continue;
    WrapCase c;
    c.line_number = number;
    std::string error = read_case(line, c);
    // A name is claimed only by a line that was read without error, so a malformed line does not
    // make a later one with its name a duplicate.
    if (error.empty() && !names.insert(c.name).second) error = "name used twice: " + c.name;
    if (!error.empty()) {
      file.errors.push_back(path + ":" + std::to_string(number) + ": " + error);
      continue;
    }
    file.cases.push_back(std::move(c));
  }
  return file;
}

}  // namespace brenlow::test
