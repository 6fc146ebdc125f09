// The reference model against every case of the Unicode 13.0 break tests,
// and against the shared behaviour cases of `wrap`.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "break_test_file.h"
#include "case_file.h"
#include "reference_model.h"
#include "reference_wrap.h"
#include "utf8_encode.h"

namespace brenlow::reference {
namespace {

const std::string kUcdDir = BRENLOW_UCD_DIR;

std::string hex(char32_t cp) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04X", static_cast<unsigned>(cp));
  return buffer;
}

// The case written the way the file writes it, from the model's decisions,
// with the rule behind each mark.
std::string describe(const std::u32string& cps, const std::vector<Decision>& decisions) {
  std::string out;
  for (std::size_t k = 0; k < cps.size(); ++k) {
    out += hex(cps[k]);
    out += decisions[k].verdict == Verdict::kNoBreak ? " \u00D7" : " \u00F7";
    out += std::string("(") + decisions[k].rule + ") ";
  }
  return out;
}

// Runs every case of one file; returns the number of cases.
std::size_t expect_conformance(const std::string& path,
                               std::vector<Decision> (*decide)(std::u32string_view)) {
  std::string error;
  const auto sources = test::read_json_strings(path, error);
  EXPECT_TRUE(sources.has_value()) << error;
  if (!sources) return 0;
  std::size_t failures = 0;
  for (const std::string& source : *sources) {
    const auto c = test::parse_break_case(source, error);
    EXPECT_TRUE(c.has_value()) << error;
    if (!c) continue;
    // The file's marks, one after each code point, from its byte offsets.
    const std::u32string cps = decode_valid_utf8(c->text);
    std::vector<bool> expected;
    std::size_t offset = 0;
    for (const char32_t cp : cps) {
      std::string encoded;
      test::append_utf8(encoded, cp);
      offset += encoded.size();
      expected.push_back(std::find(c->breaks.begin(), c->breaks.end(), offset) != c->breaks.end());
    }
    const std::vector<Decision> decisions = decide(cps);
    std::vector<bool> breaks;
    for (const Decision& d : decisions)
      breaks.push_back(d.verdict != Verdict::kNoBreak);
    if (breaks != expected) {
      ++failures;
      ADD_FAILURE() << "expected " << c->source << "\n  model    " << describe(cps, decisions);
      if (failures == 50) break;
    }
  }
  return sources->size();
}

TEST(ReferenceConformance, LineBreakTest) {
  EXPECT_EQ(expect_conformance(kUcdDir + "/auxiliary/LineBreakTest.json", line_break_decisions),
            7652u);
}

TEST(ReferenceConformance, GraphemeBreakTest) {
  EXPECT_EQ(
      expect_conformance(kUcdDir + "/auxiliary/GraphemeBreakTest.json", grapheme_break_decisions),
      602u);
}

// The conformance files do not tell mandatory breaks from allowed ones.
TEST(ReferenceLineBreaks, MandatoryBreaksAndTheRulesBehindThem) {
  struct Case {
    std::u32string text;
    std::vector<LineBreak> breaks;
  };
  const Case cases[] = {
      {U"a b", {{2, false}, {3, true}}},
      {U"a\r\nb", {{3, true}, {4, true}}},
      {U"a\rb", {{2, true}, {3, true}}},
      {U"a\nb", {{2, true}, {3, true}}},
      {U"a\u0085b", {{3, true}, {4, true}}},   // NL
      {U"a\u2028b", {{4, true}, {5, true}}},   // BK
      {U"a\u000Bb", {{2, true}, {3, true}}},   // BK
      {U"a \nb", {{3, true}, {4, true}}},      // LB6 keeps SP with LF
      {U"\u200B b", {{4, false}, {5, true}}},  // ZW SP* ÷
      {U"$(12.5)%x", {{9, true}}},             // one number, then LB24
      {U"\U0001F1EF\U0001F1F5\U0001F1EF", {{8, false}, {12, true}}},
      {U"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(line_breaks(test::utf8(c.text)), c.breaks) << test::utf8(c.text);
  }
}

TEST(ReferenceGraphemes, ClusterEnds) {
  struct Case {
    std::u32string text;
    std::vector<std::size_t> ends;
  };
  const Case cases[] = {
      {U"ab", {1, 2}},
      {U"e\u0301x", {3, 4}},
      {U"\r\n\n", {2, 3}},
      {U"\U0001F469\u200D\U0001F4BB!", {11, 12}},
      {U"\U0001F1EF\U0001F1F5\U0001F1EF", {8, 12}},
      {U"\u1100\u1161\u11A8", {9}},  // L V T
      {U"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(grapheme_ends(test::utf8(c.text)), c.ends) << test::utf8(c.text);
  }
}

TEST(ReferenceUtf8, RejectsEveryIllFormedShape) {
  const char* const ill_formed[] = {
      "\x80",
      "a\xBF",
      "\xC0\xAF",
      "\xC1\xBF",
      "\xC2",
      "\xC2z",
      "\xE0\x80\xAF",
      "\xE0\x9F\xBF",
      "\xED\xA0\x80",
      "\xED\xBF\xBF",
      "\xE6\x97",
      "\xF0\x80\x80\xAF",
      "\xF0\x8F\xBF\xBF",
      "\xF4\x90\x80\x80",
      "\xF5\x80\x80\x80",
      "\xF8\x88\x80\x80\x80",
      "\xFF",
      "\xF0\x9F\x98",
  };
  for (const char* text : ill_formed) {
    EXPECT_FALSE(decode_utf8(text).has_value()) << text;
  }
  EXPECT_EQ(
      decode_utf8("a\xC2\x80\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"),
      std::u32string(U"a\u0080\u0800\uD7FF\uE000\U00010000\U0010FFFF"));
}

// The plain filling algorithm on the model gives what the shared case file
// expects of `wrap`: the oracle the wrap fuzzer trusts is checked here.
TEST(ReferenceWrap, SharedCases) {
  const test::CaseFile file = test::read_case_file(BRENLOW_CASES_FILE);
  ASSERT_TRUE(file.errors.empty()) << file.errors.front();
  EXPECT_GE(file.cases.size(), 40u);
  for (const test::WrapCase& c : file.cases) {
    EXPECT_EQ(wrap_lines(c.text, c.width), c.lines) << c.name;
  }
}

}  // namespace
}  // namespace brenlow::reference
