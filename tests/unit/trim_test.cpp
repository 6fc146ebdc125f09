// trim(): Unicode White_Space (PropList.txt) off both ends, nothing else.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "case_file.h"
#include "line_filler/trim.h"
#include "line_filler/white_space_bytes.h"
#include "unicode/data/properties.h"
#include "utf8_encode.h"

namespace {

using brenlow::trim;
using brenlow::test::escape_bytes;
using brenlow::test::utf8;

// Every White_Space code point of Unicode 13.0.
constexpr char32_t kWhiteSpace[] = {
    0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x0020, 0x0085, 0x00A0, 0x1680,
    0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
    0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000,
};

// Neighbours of those and look-alikes that are not White_Space, among them
// ones whose UTF-8 differs from a white space only in the last byte.
constexpr char32_t kNotWhiteSpace[] = {
    0x0008, 0x000E, 0x001F, 0x0021, 0x0084, 0x0086, 0x009F, 0x00A1,  0x00E0,
    0x167F, 0x1681, 0x180E, 0x1FFF, 0x200B, 0x200C, 0x200D, 0x2027,  0x202A,
    0x202E, 0x2030, 0x205E, 0x2060, 0x2FFF, 0x3001, 0xFEFF, 0x10020,
};

// The slice that trim returns, as an offset and length into `text`.
std::pair<std::size_t, std::size_t> slice(const std::string& text) {
  const std::string_view kept = trim(text);
  return {static_cast<std::size_t>(kept.data() - text.data()), kept.size()};
}

TEST(Trim, EveryWhiteSpaceIsTrimmedAtBothEnds) {
  for (const char32_t ws : kWhiteSpace) {
    const std::string space = utf8(std::u32string(1, ws));
    const std::string text = space + space + "a" + space + "b" + space;
    EXPECT_EQ(slice(text), std::make_pair(2 * space.size(), 2 + space.size()))
        << escape_bytes(text);
    EXPECT_EQ(trim(space), "") << escape_bytes(space);
  }
}

TEST(Trim, OtherCharactersStay) {
  for (const char32_t other : kNotWhiteSpace) {
    const std::string kept = utf8(std::u32string(1, other));
    for (const std::string& text : {kept, kept + "a" + kept}) {
      EXPECT_EQ(slice(text), std::make_pair(std::size_t{0}, text.size())) << escape_bytes(text);
    }
    // Also when white space surrounds it.
    const std::string spaced = "\u3000 " + kept + "\u00A0\u2028";
    EXPECT_EQ(slice(spaced), std::make_pair(std::size_t{4}, kept.size())) << escape_bytes(spaced);
  }
}

TEST(Trim, MixedRuns) {
  const std::string all_white =
      utf8(std::u32string(std::begin(kWhiteSpace), std::end(kWhiteSpace)));
  EXPECT_EQ(trim(all_white), "");
  EXPECT_EQ(trim(""), "");
  const std::string text = all_white + "a\u00A0b c" + all_white;
  EXPECT_EQ(slice(text), std::make_pair(all_white.size(), std::string("a\u00A0b c").size()));
}

// trim() reads White_Space beyond ASCII from the bytes: what it reads must
// be what the property table says, for every code point.
TEST(Trim, WhiteSpaceFromTheBytesIsThePropertyForEveryCodePoint) {
  int white_space = 0;
  for (char32_t cp = 0x80; cp < 0x110000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const std::string bytes = utf8(std::u32string(1, cp));
    const bool listed = brenlow::unicode::is_white_space(cp);
    white_space += listed;
    ASSERT_EQ(brenlow::white_space_length(reinterpret_cast<const unsigned char*>(bytes.data())),
              listed ? bytes.size() : 0)
        << std::hex << static_cast<std::uint32_t>(cp);
  }
  EXPECT_EQ(white_space, 19);
}

}  // namespace
