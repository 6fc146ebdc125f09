// `wrap` on arbitrary bytes. The first 4 bytes give the width (little
// endian; below 48 unless the fourth byte is F0 or above, then as it is),
// the rest is the text, NUL-terminated after the last byte.
//
// Checked for every input:
//   - null exactly when the text up to its first NUL is not well-formed
//     UTF-8, by a validator of this file's own;
//   - count equals capacity, and every line is well-formed UTF-8;
//   - a line longer than the width is one grapheme cluster;
//   - the lines hold the text's characters other than White_Space, in order;
//   - the lines equal those of the plain filling algorithm run on the
//     reference model (tests/reference/reference_wrap.h);
//   - wrap_free releases everything (LeakSanitizer watches).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "brenlow_native_tools.h"
#include "fuzz_check.h"
#include "reference_model.h"
#include "reference_wrap.h"

namespace {

using brenlow::fuzz::escape_bytes;
using brenlow::fuzz::fail;
namespace reference = brenlow::reference;

// Well-formed UTF-8 by the byte ranges of the Unicode Standard's table of
// well-formed byte sequences (Table 3-7).
bool well_formed(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char lead = p[i];
    if (lead <= 0x7F) {
      ++i;
      continue;
    }
    std::size_t length;
    unsigned char second_low = 0x80;
    unsigned char second_high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead == 0xE0) {
      length = 3;
      second_low = 0xA0;
    } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
      length = 3;
    } else if (lead == 0xED) {
      length = 3;
      second_high = 0x9F;
    } else if (lead == 0xF0) {
      length = 4;
      second_low = 0x90;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
      length = 4;
    } else if (lead == 0xF4) {
      length = 4;
      second_high = 0x8F;
    } else {
      return false;
    }
    if (n - i < length) return false;
    if (p[i + 1] < second_low || p[i + 1] > second_high) return false;
    for (std::size_t k = 2; k < length; ++k) {
      if (p[i + k] < 0x80 || p[i + k] > 0xBF) return false;
    }
    i += length;
  }
  return true;
}

std::string describe(std::string_view text, std::uint32_t width) {
  return "width " + std::to_string(width) + ", text \"" + escape_bytes(text) + "\"";
}

std::string describe_lines(const std::vector<std::string>& lines) {
  std::string out = std::to_string(lines.size()) + " lines:";
  for (const std::string& line : lines)
    out += " \"" + escape_bytes(line) + "\"";
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return -1;
  std::uint32_t width =
      static_cast<std::uint32_t>(data[0]) | (static_cast<std::uint32_t>(data[1]) << 8) |
      (static_cast<std::uint32_t>(data[2]) << 16) | (static_cast<std::uint32_t>(data[3]) << 24);
  if (data[3] < 0xF0) width %= 48;
  const std::string text(reinterpret_cast<const char*>(data + 4), size - 4);
  const std::string_view read(text.c_str());  // up to the first NUL, as wrap reads it

  const bool valid = well_formed(read);
  if (valid != reference::decode_utf8(read).has_value()) {
    fail("the two validators disagree on " + describe(read, width));
  }

  WrappedLines* record = wrap(text.c_str(), width);
  const std::optional<std::vector<std::string>> expected = reference::wrap_lines(text, width);
  if (record == nullptr) {
    if (valid) fail("null for well-formed " + describe(read, width));
    return 0;
  }
  if (!valid) fail("a record for ill-formed " + describe(read, width));
  if (record->count != record->capacity) {
    fail("count " + std::to_string(record->count) + " but capacity " +
         std::to_string(record->capacity) + " for " + describe(read, width));
  }
  if (record->count != 0 && record->lines == nullptr) {
    fail("no line array for " + describe(read, width));
  }

  std::vector<std::string> lines;
  for (std::uint32_t i = 0; i < record->count; ++i) {
    if (record->lines[i] == nullptr) fail("a null line in " + describe(read, width));
    lines.emplace_back(record->lines[i]);
  }
  wrap_free(record);

  std::string kept;
  for (const std::string& line : lines) {
    if (!well_formed(line)) {
      fail("line \"" + escape_bytes(line) + "\" is not well-formed, " + describe(read, width));
    }
    if (line.size() > width && reference::grapheme_ends(line).size() != 1) {
      fail("line \"" + escape_bytes(line) + "\" is over the width but not one grapheme cluster, " +
           describe(read, width));
    }
    kept += reference::remove_white_space(line);
  }
  if (kept != reference::remove_white_space(read)) {
    fail("the lines lose or add characters other than white space, " + describe(read, width) +
         "\n  got " + describe_lines(lines));
  }
  if (lines != *expected) {
    fail("lines differ from the filling algorithm on the reference model, " +
         describe(read, width) + "\n  got      " + describe_lines(lines) + "\n  expected " +
         describe_lines(*expected));
  }
  return 0;
}
