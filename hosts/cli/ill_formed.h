// Where a text that failed the library's UTF-8 check goes wrong; only
// worked out on that error path.
#pragma once

#include <cstddef>

namespace brenlow::cli {

// The offset of the first byte of the NUL-terminated `text` that does not
// begin a well-formed sequence (a stray continuation byte, or the lead of
// a sequence that is overlong, a surrogate, above U+10FFFF or cut short);
// the offset of the NUL when there is none.
std::size_t first_ill_formed_byte(const char* text);

}  // namespace brenlow::cli
