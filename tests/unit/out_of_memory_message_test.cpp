// The notice that ends the process when memory runs out: exactly one line
// on standard error, then an abnormal end.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <csignal>
#include <cstdint>

#include "child_process.h"
#include "support/allocate.h"

namespace {

TEST(OutOfMemoryMessage, NamesTheSizeInDecimalAndAborts) {
  const struct {
    std::size_t bytes;
    const char* digits;
  } cases[] = {
      {0, "0"},
      {1, "1"},
      {9, "9"},
      {10, "10"},
      {4096, "4096"},
      {std::size_t{1} << 32, "4294967296"},
      {SIZE_MAX, "18446744073709551615"},
  };
  static_assert(SIZE_MAX == 18446744073709551615u);
  for (const auto& c : cases) {
    const auto outcome =
        brenlow::test::run_in_child([&] { brenlow::memory::out_of_memory(c.bytes); });
    ASSERT_TRUE(outcome.forked);
    EXPECT_EQ(outcome.error_text,
              std::string("memory allocation of ") + c.digits + " bytes failed\n");
    EXPECT_TRUE(WIFSIGNALED(outcome.status) && WTERMSIG(outcome.status) == SIGABRT)
        << c.digits << ": " << brenlow::test::describe_status(outcome.status);
  }
}

}  // namespace
