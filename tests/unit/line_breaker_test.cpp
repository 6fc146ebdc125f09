// The mandatory flag of the line breaker's opportunities: set after hard
// line breaks and at the end of the text, clear elsewhere.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "case_file.h"
#include "next_break.h"
#include "unicode/line_break/line_breaker.h"

namespace {

struct Opportunity {
  // Counted in UTF-8 bytes from the start of the text and placed behind the character that causes
  // the break: the LF of "a\nb" is byte 1, so its break is at 2.
  std::size_t offset;
  bool mandatory;
  // EXPECT_EQ on the vectors needs this; it compares both fields, so a right offset with a wrong
  // flag still fails.
  bool operator==(const Opportunity&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type.
void PrintTo(const Opportunity& o, std::ostream* out) {
  *out << o.offset << (o.mandatory ? " mandatory" : " allowed");
}

struct MandatoryCase {
  const char* what;
  std::string text;
  // The complete list in ascending order; for a text that is not empty, the last entry is its
  // size, mandatory.
  std::vector<Opportunity> opportunities;
};

void PrintTo(const MandatoryCase& c, std::ostream* out) {
  *out << c.what << " \"" << brenlow::test::escape_bytes(c.text) << "\"";
}

class MandatoryFlag : public testing::TestWithParam<MandatoryCase> {};

TEST_P(MandatoryFlag, IsSetExactlyAfterHardBreaksAndAtTheEnd) {
  const MandatoryCase& c = GetParam();
  std::vector<Opportunity> got;
  brenlow::unicode::LineBreaker breaker(c.text);
  brenlow::unicode::BreakOpportunity opportunity{};
  // At most one opportunity per byte is expected, so the bound lets in one too many: a breaker
  // that never finishes ends the loop with size() + 1 entries and fails the comparison. An empty
  // text still gets one call, which must give false.
  while (got.size() <= c.text.size() && brenlow::test::next_break(breaker, opportunity))
    got.push_back({opportunity.offset, opportunity.mandatory});
  EXPECT_EQ(got, c.opportunities);
}

constexpr bool M = true;   // mandatory
constexpr bool A = false;  // allowed

INSTANTIATE_TEST_SUITE_P(
    LineBreaker, MandatoryFlag,
    testing::Values(MandatoryCase{"BK vertical tab", "a\vb", {{2, M}, {3, M}}},
                    MandatoryCase{"BK form feed", "a\fb", {{2, M}, {3, M}}},
                    MandatoryCase{"BK line separator", "a\u2028b", {{4, M}, {5, M}}},
                    MandatoryCase{"BK paragraph separator", "a\u2029b", {{4, M}, {5, M}}},
                    MandatoryCase{"CR", "a\rb", {{2, M}, {3, M}}},
                    MandatoryCase{"LF", "a\nb", {{2, M}, {3, M}}},
                    MandatoryCase{"CR LF, one break after the pair", "a\r\nb", {{3, M}, {4, M}}},
                    MandatoryCase{"LF CR, two breaks", "a\n\rb", {{2, M}, {3, M}, {4, M}}},
                    MandatoryCase{"NL", "a\u0085b", {{3, M}, {4, M}}},
                    MandatoryCase{"spaces before a hard break", "a  \nb", {{4, M}, {5, M}}},
                    MandatoryCase{"space", "a b", {{2, A}, {3, M}}},
                    MandatoryCase{"several spaces", "ab   cd", {{5, A}, {7, M}}},
                    MandatoryCase{"ideographs", "\u65E5\u672C", {{3, A}, {6, M}}},
                    MandatoryCase{"end of text only", "abc", {{3, M}}},
                    MandatoryCase{"end right after LF", "a\n", {{2, M}}},
                    MandatoryCase{"end right after a space", "a ", {{2, M}}},
                    MandatoryCase{"LF alone", "\n", {{1, M}}},
                    MandatoryCase{"blank lines", "\n\r\n\n", {{1, M}, {3, M}, {4, M}}},
                    MandatoryCase{"empty text", "", {}}),
    [](const testing::TestParamInfo<MandatoryCase>& param_info) {
      std::string name;
      for (const char c : std::string_view(param_info.param.what)) {
        // The cast matters because isalnum is undefined for negative char values other than EOF.
        if (std::isalnum(static_cast<unsigned char>(c))) {
          name += c;
        } else if (!name.empty() && name.back() != '_') {
          // A run of other characters gives one underscore, and none at the front: "LF CR, two
          // breaks" becomes LF_CR_two_breaks. Names must stay unique within the suite.
          name += '_';
        }
      }
      return name;
    });

}  // namespace
