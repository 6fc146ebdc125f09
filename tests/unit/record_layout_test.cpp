// The record's layout, the same in C99 and C++ and as the hosts read it:
// 16 bytes, alignment 8, lines at 0, count at 8, capacity at 12.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "brenlow_native_tools.h"
#include "record_layout_c99.h"

namespace {

static_assert(sizeof(WrappedLines) == 16);
static_assert(alignof(WrappedLines) == 8);
static_assert(offsetof(WrappedLines, lines) == 0);
static_assert(offsetof(WrappedLines, count) == 8);
static_assert(offsetof(WrappedLines, capacity) == 12);
static_assert(std::is_standard_layout_v<WrappedLines>);
static_assert(std::is_trivially_copyable_v<WrappedLines>);
static_assert(std::is_same_v<decltype(WrappedLines::lines), char**>);
static_assert(std::is_same_v<decltype(WrappedLines::count), std::uint32_t>);
static_assert(std::is_same_v<decltype(WrappedLines::capacity), std::uint32_t>);
// C++ callers see the functions as noexcept; the C signature is unchanged.
static_assert(
    std::is_same_v<decltype(&wrap), WrappedLines* (*)(const char*, std::uint32_t) noexcept>);
static_assert(std::is_same_v<decltype(&wrap_free), void (*)(WrappedLines*) noexcept>);

TEST(RecordLayout, SameInC99AsInCxx) {
  EXPECT_EQ(record_layout_c99_size(), sizeof(WrappedLines));
  EXPECT_EQ(record_layout_c99_size(), 16u);
  EXPECT_EQ(record_layout_c99_lines_offset(), 0u);
  EXPECT_EQ(record_layout_c99_count_offset(), 8u);
  EXPECT_EQ(record_layout_c99_capacity_offset(), 12u);
  EXPECT_EQ(record_layout_c99_alignment(), 8u);
}

// What C writes through the fields lies at the offsets hosts read.
TEST(RecordLayout, FieldsLieAtTheirOffsets) {
  char* line = nullptr;
  char** lines = &line;
  alignas(8) unsigned char bytes[sizeof(WrappedLines)];
  std::memset(bytes, 0xAB, sizeof bytes);
  WrappedLines* record = reinterpret_cast<WrappedLines*>(bytes);
  record_layout_c99_fill(record, lines, 0x01020304u, 0xA0B0C0D0u);

  char** at_0 = nullptr;
  std::uint32_t at_8 = 0;
  std::uint32_t at_12 = 0;
  std::memcpy(&at_0, bytes + 0, sizeof at_0);
  std::memcpy(&at_8, bytes + 8, sizeof at_8);
  std::memcpy(&at_12, bytes + 12, sizeof at_12);
  EXPECT_EQ(at_0, lines);
  EXPECT_EQ(at_8, 0x01020304u);
  EXPECT_EQ(at_12, 0xA0B0C0D0u);
}

TEST(RecordLayout, RecordsFromWrapAreAlignedTo8) {
  for (const char* text : {"", "a", "aa bb cc"}) {
    WrappedLines* record = wrap(text, 2);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(record) % 8, 0u);
    wrap_free(record);
  }
}

// A C caller reads the lines the library wrote.
TEST(RecordLayout, CCallerReadsTheRecord) {
  char line[16];
  EXPECT_EQ(record_layout_c99_wrap_line("aa bb cc", 5, 1, line, sizeof line), 2);
  EXPECT_STREQ(line, "bb cc");
  EXPECT_EQ(record_layout_c99_wrap_line("", 5, 0, line, sizeof line), 0);
  EXPECT_EQ(record_layout_c99_wrap_line("\xFF", 5, 0, line, sizeof line), -1);
}

}  // namespace
