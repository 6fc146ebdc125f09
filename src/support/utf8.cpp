#include "support/utf8.h"

#include <cstdint>
#include <cstring>

namespace brenlow::utf8 {

namespace {

// Thirty-two bytes at a time while the text is ASCII, which most text
// mostly is.
const unsigned char* skip_ascii(const unsigned char* p, const unsigned char* end) noexcept {
  while (end - p >= 32) {
    std::uint64_t words[4];
    std::memcpy(words, p, sizeof words);
    if ((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080u) break;
    p += 32;
  }
  while (p < end && *p < 0x80)
    ++p;
  return p;
}

}  // namespace

bool is_well_formed(std::string_view text) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* const end = p + text.size();
  while (p < end) {
    if (*p < 0x80) {
      p = skip_ascii(p, end);
      continue;
    }
    char32_t ignored;
    if (!decode_multibyte(p, end, ignored)) return false;
  }
  return true;
}

}  // namespace brenlow::utf8
