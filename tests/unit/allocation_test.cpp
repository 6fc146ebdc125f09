// Every block that wrap() asks the allocator for, through the shared library
// that hosts load: nothing at all for null or malformed text, wherever the
// fault lies, and for a record exactly the record, its array and one block
// per line, each of exactly the size the record needs; wrap_free() gives
// every one of them back.
//
// Without sanitizers this program supplies malloc and its relatives itself
// (over glibc's own __libc_ ones), so the library's calls come here. The
// sanitizers supply them too; there their hooks report every block instead
// (realloc as a new block and the old one released).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "brenlow_native_tools.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BRENLOW_SANITIZER_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define BRENLOW_SANITIZER_HOOKS 1
#endif
#endif

#if defined(BRENLOW_SANITIZER_HOOKS)
#include <sanitizer/allocator_interface.h>
#else
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
}
#endif

namespace {

// The blocks that are live while recording, with their requested sizes, in
// a fixed table: the allocator must not allocate to keep its books.
struct Block {
  const volatile void* address;
  std::size_t size;
};
constexpr std::size_t kMaxBlocks = 1 << 16;
Block live[kMaxBlocks];
std::size_t live_count = 0;
std::size_t allocation_calls = 0;  // blocks asked for: malloc, calloc and realloc
std::atomic<bool> is_recording{false};
bool table_full = false;

void note_allocated(const volatile void* address, std::size_t size) {
  if (address == nullptr) return;
  if (live_count == kMaxBlocks) {
    table_full = true;
    return;
  }
  live[live_count++] = {address, size};
}

void note_released(const volatile void* address) {
  for (std::size_t i = 0; i < live_count; ++i) {
    if (live[i].address == address) {
      live[i] = live[--live_count];
      return;
    }
  }
}

bool recording() {
  return is_recording.load(std::memory_order_relaxed);
}

}  // namespace

#if defined(BRENLOW_SANITIZER_HOOKS)

namespace {

void on_malloc(const volatile void* block, std::size_t size) {
  if (!recording()) return;
  ++allocation_calls;
  note_allocated(block, size);
}

void on_free(const volatile void* block) {
  if (block != nullptr && recording()) note_released(block);
}

const int hooks_installed = __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free);

}  // namespace

#else

extern "C" {

void* malloc(std::size_t size) {
  void* block = __libc_malloc(size);
  if (recording()) {
    ++allocation_calls;
    note_allocated(block, size);
  }
  return block;
}

void* calloc(std::size_t count, std::size_t size) {
  void* block = __libc_calloc(count, size);
  if (recording()) {
    ++allocation_calls;
    note_allocated(block, count * size);
  }
  return block;
}

void* realloc(void* old, std::size_t size) {
  void* block = __libc_realloc(old, size);
  if (recording()) {
    ++allocation_calls;
    if (block != nullptr || size == 0) note_released(old);
    note_allocated(block, size);
  }
  return block;
}

void free(void* block) {
  if (block != nullptr && recording()) note_released(block);
  __libc_free(block);
}

}  // extern "C"

#endif

namespace {

// Records the allocator's calls from construction, or start(), to stop().
class Recording {
 public:
  Recording() { start(); }
  ~Recording() { stop(); }
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;
  void start() {
    live_count = 0;
    allocation_calls = 0;
    table_full = false;
    is_recording = true;
  }
  void stop() { is_recording = false; }
};

const Block* find_live(const volatile void* address) {
  for (std::size_t i = 0; i < live_count; ++i) {
    if (live[i].address == address) return &live[i];
  }
  return nullptr;
}

// A long well-formed text in several scripts.
std::string long_text() {
  std::string text;
  while (text.size() < (std::size_t{1} << 20))
    text +=
        "The quick brown fox \u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8 "
        "\u0440\u0443\u0441\u0441\u043A\u0438\u0439 \u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22 ";
  return text;
}

TEST(Allocation, NullAndMalformedTextAllocateNothing) {
#if defined(BRENLOW_SANITIZER_HOOKS)
  ASSERT_NE(hooks_installed, 0) << "the sanitizer's allocator hooks are not installed";
#endif
  const std::string valid = long_text();
  // Each kind of fault in well-formed UTF-8 (one byte that is never a lead,
  // a stray continuation, an overlong form, a surrogate, a code point above
  // U+10FFFF, a sequence cut short), at the start and at the end.
  const char* const faults[] = {"\xFF",    "\x80", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                                "\xE6\x97"};
  std::vector<std::string> texts;
  for (const char* fault : faults) {
    texts.push_back(fault + valid);
    texts.push_back(valid + fault);
  }
  {
    Recording recording;
    const bool null_text_gives_null = wrap(nullptr, 80) == nullptr;
    recording.stop();
    EXPECT_TRUE(null_text_gives_null);
    EXPECT_EQ(allocation_calls, 0u) << "null text";
  }
  for (const std::string& text : texts) {
    for (const std::uint32_t width : {0u, 5u, 80u, 4294967295u}) {
      Recording recording;
      const bool malformed_gives_null = wrap(text.c_str(), width) == nullptr;
      recording.stop();
      EXPECT_TRUE(malformed_gives_null) << text.size() << " bytes, width " << width;
      EXPECT_EQ(allocation_calls, 0u) << text.size() << " bytes, width " << width;
    }
  }
}

struct RecordCase {
  const char* what;
  std::string text;
  std::uint32_t width;
};

void PrintTo(const RecordCase& c, std::ostream* out) {
  *out << c.what;
}

class RecordBlocks : public testing::TestWithParam<RecordCase> {};

// The record (16 bytes), the array (8 bytes a line, none without lines) and
// one block per line of its length plus the NUL are all that is live once
// wrap() returns, and wrap_free() releases all of them.
TEST_P(RecordBlocks, ExactlyTheRecordItsArrayAndOneBlockPerLine) {
  const RecordCase& c = GetParam();
  Recording recording;
  WrappedLines* record = wrap(c.text.c_str(), c.width);
  recording.stop();
  ASSERT_NE(record, nullptr);
  ASSERT_FALSE(table_full);
  const std::size_t count = record->count;
  EXPECT_EQ(record->capacity, count);
  EXPECT_EQ(live_count, count == 0 ? 1 : count + 2);

  const Block* block = find_live(record);
  ASSERT_NE(block, nullptr) << "the record";
  EXPECT_EQ(block->size, sizeof(WrappedLines));
  if (count != 0) {
    block = find_live(record->lines);
    ASSERT_NE(block, nullptr) << "the array";
    EXPECT_EQ(block->size, count * sizeof(char*));
    for (std::size_t i = 0; i < count; ++i) {
      block = find_live(record->lines[i]);
      ASSERT_NE(block, nullptr) << "line " << i;
      ASSERT_EQ(block->size, std::strlen(record->lines[i]) + 1) << "line " << i;
    }
  }

  // The books are kept afresh, from what the record holds.
  recording.start();
  note_allocated(record, sizeof(WrappedLines));
  if (count != 0) {
    note_allocated(record->lines, count * sizeof(char*));
    for (std::size_t i = 0; i < count; ++i)
      note_allocated(record->lines[i], std::strlen(record->lines[i]) + 1);
  }
  wrap_free(record);
  recording.stop();
  EXPECT_EQ(live_count, 0u) << "blocks left after wrap_free";
  EXPECT_EQ(allocation_calls, 0u) << "wrap_free allocated";
}

std::string repeated(const std::string& piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i)
    text += piece;
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Wrap, RecordBlocks,
    testing::Values(
        RecordCase{"empty", "", 10}, RecordCase{"blank", "   \n ", 10},
        RecordCase{"one_line", "hello world", 20}, RecordCase{"filler", "aa bb cc dd", 5},
        // An empty first line, then pieces cut between grapheme clusters.
        RecordCase{"empty_lines_and_pieces", "abcdefghij klm", 4},
        RecordCase{"width_zero", "ab cd", 0}, RecordCase{"ideographs", "\u65E5\u672C\u8A9E", 2},
        // More lines than the array's first few growth steps.
        RecordCase{"many_lines", repeated("word \u043B\u0438\u043D\u0438\u044F ", 3000), 12},
        RecordCase{"long_pieces", repeated("abcdefghij", 3000), 7}),
    [](const testing::TestParamInfo<RecordCase>& param_info) {
      return std::string(param_info.param.what);
    });

}  // namespace
