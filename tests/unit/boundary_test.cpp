// The exported functions at the edges the case file cannot express: null
// arguments, records without lines, and where the text ends in memory.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "brenlow_native_tools.h"

namespace {

constexpr std::uint32_t kWidths[] = {0, 1, 2, 80, UINT32_MAX};

std::vector<std::string> lines_of(const WrappedLines* record) {
  std::vector<std::string> lines;
  for (std::uint32_t i = 0; i < record->count; ++i)
    lines.emplace_back(record->lines[i]);
  return lines;
}

TEST(Boundary, NullTextGivesNull) {
  for (const std::uint32_t width : kWidths)
    EXPECT_EQ(wrap(nullptr, width), nullptr) << "width " << width;
}

TEST(Boundary, FreeingNullDoesNothing) {
  EXPECT_EXIT(
      {
        wrap_free(nullptr);
        wrap_free(wrap(nullptr, 10));
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "");
}

TEST(Boundary, TextWithoutLinesGivesAnEmptyRecord) {
  static const char after_nul[] = "\0abc";
  const struct {
    const char* text;
    std::uint32_t min_width;  // narrower, the first cut makes an empty line
  } cases[] = {{"", 0}, {"   ", 0}, {after_nul, 0}, {"\t\n\r\n", 2}};
  for (const auto& c : cases) {
    for (const std::uint32_t width : kWidths) {
      if (width < c.min_width) continue;
      WrappedLines* record = wrap(c.text, width);
      ASSERT_NE(record, nullptr) << testing::PrintToString(c.text) << " at " << width;
      EXPECT_EQ(record->count, 0u) << testing::PrintToString(c.text) << " at " << width;
      EXPECT_EQ(record->capacity, 0u) << testing::PrintToString(c.text) << " at " << width;
      wrap_free(record);
    }
  }
}

// A record without lines has no array of lines to release: wrap_free must
// release the record alone and not touch `lines`. Here `lines` points at
// memory that no allocator gave out, so releasing it would abort.
TEST(Boundary, FreeingAnEmptyRecordReleasesOnlyTheRecord) {
  EXPECT_EXIT(
      {
        static char* not_from_the_allocator[1];
        WrappedLines* record = wrap("", 10);
        if (record == nullptr || record->count != 0 || record->capacity != 0) std::_Exit(2);
        record->lines = not_from_the_allocator;
        wrap_free(record);
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "");
}

TEST(Boundary, TextEndsAtItsFirstNul) {
  struct Case {
    std::vector<char> buffer;  // as it lies in memory, NUL included
    std::uint32_t width;
    std::optional<std::vector<std::string>> lines;  // nothing: null
  };
  const std::vector<Case> cases = {
      {{'a', 'b', '\0', 'c', 'd', ' ', 'e', 'f', '\0'}, 10, {{"ab"}}},
      {{'a', 'b', ' ', 'c', 'd', '\0', ' ', 'e', 'f', '\0'}, 5, {{"ab cd"}}},
      // Bytes after the NUL that are not UTF-8 do not make the text malformed.
      {{'a', 'b', '\0', '\xFF', '\xC3'}, 10, {{"ab"}}},
      {{'\0', '\xE6', '\x97'}, 10, {std::vector<std::string>{}}},
      // Nor do they complete a sequence that the NUL cuts short.
      {{'a', '\xC3', '\0', '\xA9', '\0'}, 10, std::nullopt},
  };
  for (const Case& c : cases) {
    WrappedLines* record = wrap(c.buffer.data(), c.width);
    const std::string buffer(c.buffer.begin(), c.buffer.end());
    if (!c.lines) {
      EXPECT_EQ(record, nullptr) << testing::PrintToString(buffer);
    } else {
      ASSERT_NE(record, nullptr) << testing::PrintToString(buffer);
      EXPECT_EQ(lines_of(record), *c.lines) << testing::PrintToString(buffer);
    }
    wrap_free(record);
  }
}

// Texts that end, NUL included, at the last byte before an inaccessible
// page: reading one byte past the NUL, as a word-at-a-time scan might,
// faults instead of going unnoticed.
class GuardPage : public testing::Test {
 protected:
  void SetUp() override {
    page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* map =
        mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(map, MAP_FAILED);
    base_ = static_cast<char*>(map);
    ASSERT_EQ(mprotect(base_ + page_, page_, PROT_NONE), 0);
  }
  void TearDown() override {
    if (base_ != nullptr) munmap(base_, 2 * page_);
  }
  // Copies `text` and its NUL to the end of the accessible page.
  const char* place(const std::string& text) {
    char* start = base_ + page_ - text.size() - 1;
    std::memcpy(start, text.c_str(), text.size() + 1);
    return start;
  }

  std::size_t page_ = 0;
  char* base_ = nullptr;
};

TEST_F(GuardPage, NothingPastTheNulIsRead) {
  const std::string pieces[] = {"a", " ", "\u00E9", "\u65E5", "\U0001F600", "\n"};
  for (std::size_t length = 0; length <= 40; ++length) {
    for (const std::string& piece : pieces) {
      std::string text;
      while (text.size() < length)
        text += piece;
      for (const std::uint32_t width : {0u, 3u, 80u}) {
        WrappedLines* expected = wrap(text.c_str(), width);
        WrappedLines* got = wrap(place(text), width);
        ASSERT_NE(expected, nullptr);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(lines_of(got), lines_of(expected)) << "length " << text.size();
        wrap_free(expected);
        wrap_free(got);
      }
    }
  }
}

}  // namespace
