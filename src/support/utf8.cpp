#include "support/utf8.h"

#include <cstdint>
#include <cstring>

namespace brenlow::utf8 {

namespace {

bool is_continuation(unsigned char byte) noexcept {
  return (byte & 0xC0u) == 0x80u;
}

// Eight bytes at a time while the text is ASCII, which most text mostly is.
const unsigned char* skip_ascii(const unsigned char* p, const unsigned char* end) noexcept {
  while (end - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if (word & 0x8080808080808080u) break;
    p += 8;
  }
  while (p < end && *p < 0x80)
    ++p;
  return p;
}

}  // namespace

bool is_well_formed(std::string_view text) noexcept {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* const end = p + text.size();
  while (true) {
    p = skip_ascii(p, end);
    if (p == end) return true;
    const unsigned char lead = *p;
    const std::ptrdiff_t left = end - p;
    if (lead >= 0xC2 && lead <= 0xDF) {
      if (left < 2 || !is_continuation(p[1])) return false;
      p += 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      // E0 needs A0..BF next (no overlong form), ED needs 80..9F (no surrogate).
      const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
      const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
      if (left < 3 || p[1] < low || p[1] > high || !is_continuation(p[2])) return false;
      p += 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      // F0 needs 90..BF next (no overlong form), F4 needs 80..8F (<= U+10FFFF).
      const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
      const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
      if (left < 4 || p[1] < low || p[1] > high || !is_continuation(p[2]) ||
          !is_continuation(p[3])) {
        return false;
      }
      p += 4;
    } else {
      return false;  // continuation byte, C0, C1 or F5..FF as a lead byte
    }
  }
}

}  // namespace brenlow::utf8
