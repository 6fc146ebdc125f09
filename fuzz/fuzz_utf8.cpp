// utf8::measure on arbitrary bytes, by every path. The first byte says how
// far past a 64-byte boundary the text starts (modulo 64); the rest is the
// text, NUL-terminated after the last byte, which is the last byte of its
// allocation, so that AddressSanitizer sees any read past it that is not
// one of the whole aligned blocks the fast paths mean to read.
//
// Checked for every input: measure(), the scalar path and (when the
// processor has it) the AVX2 path give the same, which is the length up to
// the first NUL when the reference model's decoder takes the text, and
// kMalformed when it does not.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "reference_model.h"
#include "support/utf8.h"
#include "support/utf8_scalar.h"
#if defined(BRENLOW_UTF8_AVX2)
#include "support/utf8_avx2.h"
#endif

namespace {

using brenlow::fuzz::escape_bytes;
using brenlow::fuzz::fail;

void expect(const char* path, std::size_t got, std::size_t expected, std::string_view text,
            std::size_t offset) {
  if (got == expected) return;
  fail(std::string(path) + " gives " + std::to_string(got) + ", expected " +
       std::to_string(expected) + ", for text at offset " + std::to_string(offset) + " \"" +
       escape_bytes(text) + "\"");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return -1;
  const std::size_t offset = data[0] % 64;
  const std::size_t length = size - 1;
  void* memory = nullptr;
  if (posix_memalign(&memory, 64, offset + length + 1) != 0) std::abort();
  char* const text = static_cast<char*>(memory) + offset;
  std::memcpy(text, data + 1, length);
  text[length] = '\0';

  const std::string_view read(text);  // up to the first NUL
  const std::size_t expected =
      brenlow::reference::decode_utf8(read).has_value() ? read.size() : brenlow::utf8::kMalformed;
  expect("measure()", brenlow::utf8::measure(text), expected, read, offset);
  expect("the scalar path", brenlow::utf8::measure_scalar(text), expected, read, offset);
#if defined(BRENLOW_UTF8_AVX2)
  if (__builtin_cpu_supports("avx2"))
    expect("the AVX2 path", brenlow::utf8::measure_avx2(text), expected, read, offset);
#endif
  std::free(memory);
  return 0;
}
