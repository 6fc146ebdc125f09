// The fast line breaker and grapheme breaker against the reference model on
// recorded inputs: shapes where state carried forward is easy to get wrong,
// and every disagreement the services fuzzer has found.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "fast_services.h"
#include "reference_model.h"
#include "utf8_encode.h"

namespace brenlow::reference {
namespace {

std::string code_points(std::u32string_view text) {
  std::string out;
  char buffer[16];
  for (const char32_t cp : text) {
    std::snprintf(buffer, sizeof buffer, "%s%04X", out.empty() ? "" : " ",
                  static_cast<unsigned>(cp));
    out += buffer;
  }
  return out;
}

// Inputs as code points. Each line notes what it exercises.
const std::u32string kInputs[] = {
    // Numbers (LB25) and what may or may not follow them.
    U"$(12.5)%x",
    U"$(x",
    U"$-1",
    U"$- 1",
    U")%",
    U"1)%",
    U"1\u0301)\u0301%\u0301",
    U"(1\u200D2",
    U"1 %",
    U"\uFF081\uFF09",  // wide parentheses: OP and CP for LB25, not for LB30
    U"a\uFF08b\uFF09c",
    U"a(b)c",
    // Spaces after the classes that look through them (LB14-LB17).
    U"(  a",
    U"\"  (",
    U")  \u3005",
    U"\u2014  \u2014",
    U"\u200B  a",
    U"\u200B  \u0301a",
    // Marks: attached (LB9), left over (LB10), after ZWJ (LB8a).
    U" \u0301a",
    U"\u0301\u0301a",
    U"a\u200D\u4E00",
    U"\u200D\u0301(",
    U"\r\u0301",
    // Hebrew letters and hyphens (LB21a, LB21b).
    U"\u05D0-a",
    U"\u05D0\u0301-a",
    U"/\u05D0",
    // Regional indicators (LB30a, GB12, GB13).
    U"\U0001F1E6\U0001F1E7\U0001F1E8\U0001F1E9\U0001F1EA",
    U"\U0001F1E6\u0301\U0001F1E7\U0001F1E8",
    U"a\U0001F1E6\U0001F1E7",
    // Emoji (LB30b, GB11) and unassigned pictographs.
    U"\U0001F466\U0001F3FB",
    U"\U0001FFFD\U0001F3FB",
    U"\U0001F469\u200D\U0001F4BB",
    U"\U0001F469\u0308\u200D\U0001F4BB",
    U"a\u200D\U0001F4BB",
    // Hangul syllables (LB26, LB27, GB6-GB8).
    U"\u1100\u1161\u11A8\uAC00\uAC01%",
    U"$\uAC00",
    // Prepend and spacing marks (GB9a, GB9b).
    U"\u0600a\u0903",
    U"\u0600\r",

    // Found by fuzz_services.
    // Prepend × RI (GB9b), and that RI opens a pair with the next (GB13):
    // one cluster; the grapheme breaker cut before the second RI.
    U"\u0600\U0001F1E6\U0001F1E6",
    U"\U00011D46\U0001F1E6\U0001F1E6\U0001F1E6",
};

TEST(ServiceRegression, LineBreakerAgreesWithTheModel) {
  for (const std::u32string& input : kInputs) {
    const std::string text = brenlow::test::utf8(input);
    const std::vector<LineBreak> model = line_breaks(text);
    const std::vector<LineBreak> fast = fast_line_breaks(text);
    EXPECT_EQ(fast, model) << code_points(input) << "\n  fast  " << format(fast) << "\n  model "
                           << format(model);
  }
}

TEST(ServiceRegression, GraphemeBreakerAgreesWithTheModel) {
  for (const std::u32string& input : kInputs) {
    const std::string text = brenlow::test::utf8(input);
    const std::vector<std::size_t> model = grapheme_ends(text);
    const std::vector<std::size_t> fast = fast_grapheme_ends(text);
    EXPECT_EQ(fast, model) << code_points(input) << "\n  fast  " << format(fast) << "\n  model "
                           << format(model);
  }
}

}  // namespace
}  // namespace brenlow::reference
