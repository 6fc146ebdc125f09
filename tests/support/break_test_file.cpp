/*
 * Reads a JSON file into a flat list of strings, parses each into a UTF-8 text with its expected
 * break offsets, and compares these with what a caller's function returns for the text.
 * run_break_test drives the steps: read_json_strings gives the strings, parse_break_case turns one
 * into a case, and format_offsets writes out both offset lists when they differ. A file that
 * cannot be read ends the run with no cases counted, while a string that cannot be parsed counts
 * as one failure and the run goes on.
 */
#include "break_test_file.h"

#include <charconv>
#include <fstream>
#include <iterator>

#include "utf8_encode.h"

namespace brenlow::test {

namespace {

// Just enough JSON for arrays of strings, optionally inside an object.
class JsonReader {
 public:
  // Only a view is kept, so the text must outlive the reader.
  explicit JsonReader(std::string_view text) : text_(text) {}

  bool read_document(std::vector<std::string>& out) {
    skip_space();
    if (peek() == '[') {
      if (!read_string_array(out)) return false;
    } else if (consume('{')) {
      skip_space();
      if (!consume('}')) {
        do {
          // The key has to be a well-formed string but is then dropped, so {"a": ["x"], "b":
          // ["y"]} gives x and y with no trace of the members.
          std::string key;
          skip_space();
          if (!read_string(key)) return false;
          skip_space();
          if (!consume(':')) return fail("':' expected");
          skip_space();
          if (!read_string_array(out)) return false;
          skip_space();
        } while (consume(','));
        if (!consume('}')) return fail("',' or '}' expected");
      }
    } else {
      return fail("'[' or '{' expected");
    }
    skip_space();
    if (pos_ != text_.size()) return fail("text after the document");
    return true;
  }

  const std::string& error() const { return error_; }

 private:
  bool read_string_array(std::vector<std::string>& out) {
    if (!consume('[')) return fail("'[' expected");
    skip_space();
    // An empty array has to return here, because the loop below demands a string first; for the
    // same reason a trailing comma is an error.
    if (consume(']')) return true;
    do {
      skip_space();
      std::string value;
      if (!read_string(value)) return false;
      out.push_back(std::move(value));
      skip_space();
    } while (consume(','));
    if (!consume(']')) return fail("',' or ']' expected");
    return true;
  }

  bool read_string(std::string& out) {
    if (!consume('"')) return fail("string expected");
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c == '"') return true;
      // The cast matters where char is signed: the bytes of × or ÷ would be negative there and be
      // taken for control characters.
      if (static_cast<unsigned char>(c) < 0x20) return fail("control character in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ == text_.size()) break;
      switch (text_[pos_++]) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          char32_t cp = 0;
          if (!read_hex4(cp)) return false;
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            char32_t low = 0;
            // A high surrogate stands for nothing alone, so a second escape in the low range must
            // follow at once.
            if (!consume('\\') || !consume('u') || !read_hex4(low) || low < 0xDC00 ||
                low > 0xDFFF) {
              return fail("lone surrogate escape");
            }
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return fail("lone surrogate escape");
          }
          append_utf8(out, cp);
          break;
        }
        default:
          return fail("unknown escape");
      }
    }
    return fail("unterminated string");
  }

  bool read_hex4(char32_t& cp) {
    if (text_.size() - pos_ < 4) return fail("\\u needs four hex digits");
    unsigned value = 0;
    const char* first = text_.data() + pos_;
    const auto [end, ec] = std::from_chars(first, first + 4, value, 16);
    // from_chars stops quietly at the first character that is not a hex digit, so "00g1" is caught
    // only by the check on where it ended.
    if (ec != std::errc() || end != first + 4) return fail("\\u needs four hex digits");
    pos_ += 4;
    cp = value;
    return true;
  }

  void skip_space() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                   text_[pos_] == '\n' || text_[pos_] == '\r')) {
      ++pos_;
    }
  }
  char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  bool consume(char c) {
    // peek() also gives NUL at the end of the text, so the position is compared too and pos_ never
    // passes the end.
    if (peek() != c || pos_ == text_.size()) return false;
    ++pos_;
    return true;
  }
  bool fail(const std::string& what) {
    error_ = what + " at byte " + std::to_string(pos_);
    return false;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::string error_;
};

// Both marks take two bytes in UTF-8, so they are compared as strings; they match the file's bytes
// only if the compiler encodes literals as UTF-8.
constexpr std::string_view kBreak = "\u00F7";    // ÷
constexpr std::string_view kNoBreak = "\u00D7";  // ×

}  // namespace

std::optional<std::vector<std::string>> read_json_strings(const std::string& path,
                                                          std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be opened";
    return std::nullopt;
  }
  const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::string> strings;
  JsonReader reader(content);
  if (!reader.read_document(strings)) {
    error = path + ": " + reader.error();
    return std::nullopt;
  }
  return strings;
}

std::optional<BreakCase> parse_break_case(std::string_view source, std::string& error) {
  BreakCase result;
  result.source = std::string(source);
  bool want_mark = true;
  bool first_mark = true;
  std::string_view rest = source;
  while (!rest.empty()) {
    const std::size_t space = rest.find(' ');
    const std::string_view token = rest.substr(0, space);
    rest = space == rest.npos ? std::string_view() : rest.substr(space + 1);
    if (want_mark) {
      if (token != kBreak && token != kNoBreak) {
        error = "mark expected, got '" + std::string(token) + "'";
        return std::nullopt;
      }
      // The text built so far ends exactly where this mark stands, so its size is the offset. "÷
      // 0023 ÷ 0020 ÷" gives 1 and 2; without first_mark it would also give 0.
      if (!first_mark && token == kBreak) result.breaks.push_back(result.text.size());
      first_mark = false;
    } else {
      std::uint32_t cp = 0;
      const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), cp, 16);
      // Surrogates and values above 10FFFF are refused because append_utf8 does not check its
      // argument. Two spaces in a row give an empty token, which fails here as well.
      if (token.empty() || ec != std::errc() || end != token.data() + token.size() ||
          cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        error = "code point expected, got '" + std::string(token) + "'";
        return std::nullopt;
      }
      append_utf8(result.text, static_cast<char32_t>(cp));
    }
    want_mark = !want_mark;
  }
  // want_mark is false only after a mark, so this refuses an empty source, one that ends in a code
  // point, and a lone mark.
  if (want_mark || result.text.empty()) {
    error = "does not end with a mark after at least one code point";
    return std::nullopt;
  }
  return result;
}

std::string format_offsets(const std::vector<std::size_t>& offsets) {
  std::string out = "{";
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    if (i != 0) out += ", ";
    out += std::to_string(offsets[i]);
  }
  return out + "}";
}

ConformanceRun run_break_test(
    const std::string& path,
    const std::function<std::vector<std::size_t>(std::string_view)>& breaks, std::size_t shown) {
  ConformanceRun run;
  const auto strings = read_json_strings(path, run.error);
  if (!strings) return run;
  // Stays 0 when the file cannot be read and also when its array is empty, so no failures alone
  // does not show that anything was compared.
  run.cases = strings->size();
  for (std::size_t i = 0; i < strings->size(); ++i) {
    const std::string& source = (*strings)[i];
    std::string line;
    std::string error;
    if (const auto c = parse_break_case(source, error)) {
      const std::vector<std::size_t> got = breaks(c->text);
      if (got == c->breaks) continue;
      line = "\"" + source + "\": got " + format_offsets(got) + ", expected " +
             format_offsets(c->breaks);
    } else {
      line = "\"" + source + "\": unreadable: " + error;
    }
    // Failures past `shown` are still counted, only not described; the number printed is the
    // string's place in the file, from 1.
    if (++run.failures <= shown) {
      run.report += "  case " + std::to_string(i + 1) + " " + line + "\n";
    }
  }
  if (run.failures > shown) {
    run.report += "  ... and " + std::to_string(run.failures - shown) + " more\n";
  }
  return run;
}

}  // namespace brenlow::test
