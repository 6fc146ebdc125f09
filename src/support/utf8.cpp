#include "support/utf8.h"

#include "support/ascii_blocks.h"

namespace brenlow::utf8 {

namespace {

inline bool is_continuation(unsigned char byte) noexcept {
  return (byte & 0xC0u) == 0x80u;
}

}  // namespace

std::size_t measure(const char* text) noexcept {
  const auto* const begin = reinterpret_cast<const unsigned char*>(text);
  const unsigned char* p = begin;
  // One branch per sequence length, so that a run of one script takes the
  // same branches over and over. A NUL is no continuation byte, so no
  // sequence is read past the NUL that ends the text.
  for (;;) {
    const unsigned char lead = *p;
    if (lead < 0x80) {
      if (lead == 0) return static_cast<std::size_t>(p - begin);
      ++p;
      // Whole blocks while they hold only ASCII and no NUL.
      if (ascii_blocks::is_block_start(p)) p = ascii_blocks::skip(p);
    } else if (lead < 0xE0) {
      if (lead < 0xC2 || !is_continuation(p[1])) return kMalformed;
      p += 2;
    } else if (lead < 0xF0) {
      const unsigned char second = p[1];
      if (second < kLeads[lead].low || second > kLeads[lead].high) return kMalformed;
      if (!is_continuation(p[2])) return kMalformed;
      p += 3;
    } else {
      if (sequence_length(p) != 4) return kMalformed;
      p += 4;
    }
  }
}

}  // namespace brenlow::utf8
