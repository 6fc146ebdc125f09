// The lines as spans of the text: the same lines as `wrap` on the shared
// case file, on texts long enough that the log of lines spans many blocks
// and on texts about as long as the width, where a text that fits is taken
// whole; nothing visited for malformed text.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "case_file.h"
#include "lib/line_spans.h"
#include "random_texts.h"
#include "wrapped_lines.h"

namespace {

std::optional<std::vector<std::string>> by_spans(const std::string& text, std::uint32_t width) {
  std::vector<std::string> lines;
  std::size_t end = 0;
  const bool ok =
      brenlow::for_each_line_span(text.c_str(), width, [&](std::size_t offset, std::size_t length) {
        EXPECT_GE(offset, end) << "spans go forwards";
        end = offset + length;
        lines.push_back(text.substr(offset, length));
      });
  if (!ok) {
    EXPECT_TRUE(lines.empty());
    return std::nullopt;
  }
  return lines;
}

TEST(LineSpans, GiveTheLinesOfWrapOnTheCaseFile) {
  const auto file = brenlow::test::read_case_file(BRENLOW_CASES_FILE);
  ASSERT_GE(file.cases.size(), 50u);
  for (const auto& c : file.cases) {
    // The text as a host passes it, up to its first NUL.
    const std::string text = c.text.c_str();
    EXPECT_EQ(by_spans(text, c.width), brenlow::test::wrapped_lines(text, c.width)) << c.name;
  }
}

TEST(LineSpans, GiveTheLinesOfWrapAcrossManyLogBlocks) {
  std::string text;
  for (int i = 0; i < 20000; ++i)
    text += i % 7 == 0 ? "\xE6\x97\xA5\xE6\x9C\xAC  " : i % 5 == 0 ? "   " : "word ";
  for (const std::uint32_t width : {0u, 1u, 3u, 7u, 80u, 100000u})
    EXPECT_EQ(by_spans(text, width), brenlow::test::wrapped_lines(text, width))
        << "width " << width;
}

TEST(LineSpans, GiveTheLinesOfWrapAroundTheWidthOfTheText) {
  // White space of each width at both ends, marks and clusters across them.
  const std::vector<std::string> pieces = {"a",      "word ",      " ",      "\t",     "\r",
                                           "\n",     "\u00A0",     "\u3000", "\u2028", "\u200B",
                                           "\u0301", "\u65E5",     "\u3002", "-",      "\U0001F600",
                                           "\u200D", "\U0001F1EF", "\u0E01", "\u0E31"};
  for (const std::string& text : brenlow::test::random_texts(pieces, 3000, 12, 7)) {
    for (const std::size_t width : {text.size() - 1, text.size(), text.size() + 1}) {
      const auto w = static_cast<std::uint32_t>(width);
      ASSERT_EQ(by_spans(text, w), brenlow::test::wrapped_lines(text, w))
          << "width " << w << ": " << text;
    }
  }
}

TEST(LineSpans, VisitNothingForMalformedText) {
  for (const char* text : {"ab \xFF cd", "\xC0\xAF", "x \xED\xA0\x80"})
    EXPECT_EQ(by_spans(text, 1), std::nullopt);
}

}  // namespace
