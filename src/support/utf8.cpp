#include "support/utf8.h"

#include "support/ascii_blocks.h"

namespace brenlow::utf8 {

std::size_t measure(const char* text) noexcept {
  const auto* const begin = reinterpret_cast<const unsigned char*>(text);
  const unsigned char* p = begin;
  for (;;) {
    // Whole blocks while they hold only ASCII and no NUL; the rest byte by
    // byte.
    if (ascii_blocks::is_block_start(p)) p = ascii_blocks::skip(p);
    const unsigned char byte = *p;
    if (byte == 0) return static_cast<std::size_t>(p - begin);
    if (byte < 0x80) {
      ++p;
      continue;
    }
    const std::size_t length = sequence_length(p);
    if (length == 0) return kMalformed;
    p += length;
  }
}

}  // namespace brenlow::utf8
