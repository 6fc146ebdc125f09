// Runs a piece of a test in a forked child and collects how it ended and
// what it wrote to standard error, for code that ends the process.
#pragma once

#include <functional>
#include <string>

namespace brenlow::test {

struct ChildOutcome {
  int status = 0;          // as waitpid() gives it
  std::string error_text;  // everything the child wrote to standard error
  bool forked = false;     // false when the child could not be started
};

// Calls `body` in a child process whose standard error is a pipe read by
// the parent; the child exits with status 0 if `body` returns.
ChildOutcome run_in_child(const std::function<void()>& body);

// "exited with status 3", "killed by signal 6 (Aborted)", ...
std::string describe_status(int status);

}  // namespace brenlow::test
