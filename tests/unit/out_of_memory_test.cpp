// wrap() when the system has no memory left: the process ends with the
// library's notice on standard error, naming the request that failed, and
// SIGABRT, never with a partial result; and malformed text, which allocates
// nothing, gives null however little memory is left. The address space of a
// child process is capped to get there.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <regex>
#include <string>

#include "brenlow_native_tools.h"
#include "child_process.h"

// The sanitizers reserve far more address space than a cap allows.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BRENLOW_ADDRESS_SPACE_CAP_WORKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define BRENLOW_ADDRESS_SPACE_CAP_WORKS 0
#endif
#endif
#ifndef BRENLOW_ADDRESS_SPACE_CAP_WORKS
#define BRENLOW_ADDRESS_SPACE_CAP_WORKS 1
#endif

namespace {

// The size of the calling process's address space, from /proc.
std::size_t address_space_in_use() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  unsigned long pages = 0;
  const int read = std::fscanf(statm, "%lu", &pages);
  std::fclose(statm);
  return read == 1 ? pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

// Caps the calling process's address space at what it uses now plus
// `headroom` bytes; exits the child with 3 or 4 when that fails.
void cap_address_space(std::size_t headroom) {
  const std::size_t in_use = address_space_in_use();
  if (in_use == 0) _exit(3);
  const rlim_t cap = in_use + headroom;
  const rlimit limit{cap, cap};
  if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(4);
}

constexpr const char* kExitCodes =
    " (3, 4: cap not set; 5: null result; 6: wrap returned a record)";

TEST(OutOfMemory, WrapEndsTheProcessWithTheNotice) {
  if (!BRENLOW_ADDRESS_SPACE_CAP_WORKS) GTEST_SKIP() << "address space cap unusable here";
  // 8 MiB without a break opportunity at width 0: a line per byte, several
  // hundred MiB of lines, far beyond the cap.
  const std::string text(std::size_t{8} << 20, 'a');
  const auto outcome = brenlow::test::run_in_child([&] {
    cap_address_space(std::size_t{48} << 20);
    WrappedLines* record = wrap(text.c_str(), 0);
    _exit(record == nullptr ? 5 : 6);
  });
  ASSERT_TRUE(outcome.forked);
  EXPECT_TRUE(std::regex_match(outcome.error_text,
                               std::regex("memory allocation of [0-9]+ bytes failed\n")))
      << "standard error: " << testing::PrintToString(outcome.error_text);
  EXPECT_TRUE(WIFSIGNALED(outcome.status) && WTERMSIG(outcome.status) == SIGABRT)
      << brenlow::test::describe_status(outcome.status) << kExitCodes;
}

// One line of 64 MiB, which the cap leaves no room for: the notice names
// the block of its bytes and its NUL.
TEST(OutOfMemory, TheNoticeNamesTheRequestThatFailed) {
  if (!BRENLOW_ADDRESS_SPACE_CAP_WORKS) GTEST_SKIP() << "address space cap unusable here";
  const std::string text(std::size_t{64} << 20, 'a');
  const auto outcome = brenlow::test::run_in_child([&] {
    cap_address_space(std::size_t{16} << 20);
    WrappedLines* record = wrap(text.c_str(), 4294967295u);
    _exit(record == nullptr ? 5 : 6);
  });
  ASSERT_TRUE(outcome.forked);
  EXPECT_EQ(outcome.error_text,
            "memory allocation of " + std::to_string(text.size() + 1) + " bytes failed\n");
  EXPECT_TRUE(WIFSIGNALED(outcome.status) && WTERMSIG(outcome.status) == SIGABRT)
      << brenlow::test::describe_status(outcome.status) << kExitCodes;
}

// Megabytes of well-formed text that end in a malformed byte are refused
// before anything is allocated: null, and no notice, with next to no memory
// left.
TEST(OutOfMemory, MalformedTextNeedsNoMemory) {
  if (!BRENLOW_ADDRESS_SPACE_CAP_WORKS) GTEST_SKIP() << "address space cap unusable here";
  // Words of four letters: at width 5, a line each, were they wrapped.
  std::string text;
  while (text.size() < (std::size_t{8} << 20))
    text += "abcd ";
  text += "\xFF";
  const auto outcome = brenlow::test::run_in_child([&] {
    cap_address_space(std::size_t{1} << 20);
    WrappedLines* record = wrap(text.c_str(), 5);
    _exit(record == nullptr ? 5 : 6);
  });
  ASSERT_TRUE(outcome.forked);
  EXPECT_EQ(outcome.error_text, "");
  EXPECT_TRUE(WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 5)
      << brenlow::test::describe_status(outcome.status) << kExitCodes;
}

}  // namespace
