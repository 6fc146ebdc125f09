// Every case of the shared behaviour case file through the shared library,
// as a host sees it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brenlow_native_tools.h"
#include "case_file.h"

namespace {

using brenlow::test::WrapCase;

// The file is read on the first call and kept for the whole run. A function-local static is needed
// because the suite instantiation below calls this during static initialisation, where a
// namespace-scope object in another source file might not exist yet.
const brenlow::test::CaseFile& case_file() {
  static const brenlow::test::CaseFile file = brenlow::test::read_case_file(BRENLOW_CASES_FILE);
  return file;
}

std::string escaped(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines)
    out += "  \"" + brenlow::test::escape_bytes(line) + "\"\n";
  return out;
}

// A case missing from the file just means one parameterised test fewer, not a failure, so the
// floor of 50 guards against a list that has shrunk or come back empty.
TEST(WrapCaseFile, IsReadWithoutErrors) {
  std::string errors;
  for (const std::string& error : case_file().errors)
    errors += error + "\n";
  EXPECT_EQ(errors, "");
  EXPECT_GE(case_file().cases.size(), 50u);
}

class WrapCases : public testing::TestWithParam<WrapCase> {};

TEST_P(WrapCases, GivesTheExpectedLines) {
  const WrapCase& c = GetParam();
  // c_str(): the text as a host passes it, ending at its first NUL.
  WrappedLines* record = wrap(c.text.c_str(), c.width);
  // A case without lines expects a null record, so wrap_free is normally called with null here.
  if (!c.lines) {
    EXPECT_EQ(record, nullptr);
    wrap_free(record);
    return;
  }
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->capacity, record->count);
  std::vector<std::string> lines;
  for (std::uint32_t i = 0; i < record->count; ++i) {
    // Building a std::string from a null pointer is undefined, so the test must stop here rather
    // than carry on.
    ASSERT_NE(record->lines[i], nullptr) << "line " << i;
    lines.emplace_back(record->lines[i]);
  }
  EXPECT_EQ(lines, *c.lines) << "got:\n" << escaped(lines) << "expected:\n" << escaped(*c.lines);
  wrap_free(record);
}

INSTANTIATE_TEST_SUITE_P(CaseFile, WrapCases, testing::ValuesIn(case_file().cases),
                         [](const testing::TestParamInfo<WrapCase>& param_info) {
                           // GoogleTest needs these names to be unique and made of letters, digits
                           // and underscores.
                           return param_info.param.name;
                         });

}  // namespace
