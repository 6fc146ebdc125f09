// The line-break classes read straight from UTF-8 bytes are the classes of
// the code points those bytes encode, for every scalar value.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "unicode/data/line_break_by_bytes.h"
#include "unicode/data/properties.h"
#include "utf8_encode.h"

namespace {

using brenlow::unicode::line_break_class;
using brenlow::unicode::line_break_class_at;

TEST(LineBreakByBytes, GivesTheClassAndLengthOfEveryScalarValue) {
  for (char32_t cp = 0; cp < 0x110000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::string bytes;
    brenlow::test::append_utf8(bytes, cp);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto at = line_break_class_at(p);
    ASSERT_EQ(at.c, line_break_class(cp)) << std::hex << static_cast<std::uint32_t>(cp);
    ASSERT_EQ(at.length, static_cast<int>(bytes.size()))
        << std::hex << static_cast<std::uint32_t>(cp);
  }
}

}  // namespace
