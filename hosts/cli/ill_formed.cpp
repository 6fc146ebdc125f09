#include "ill_formed.h"

#include "support/utf8.h"

namespace brenlow::cli {

std::size_t first_ill_formed_byte(const char* text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  std::size_t i = 0;
  for (;;) {
    if (bytes[i] == 0) return i;
    if (bytes[i] < 0x80) {
      ++i;
      continue;
    }
    // Reads nothing past the NUL, which no sequence may hold.
    const std::size_t length = utf8::sequence_length(bytes + i);
    if (length == 0) return i;
    i += length;
  }
}

}  // namespace brenlow::cli
