// The lines of a LineList as strings, for tests that compare them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "support/line_list.h"

namespace brenlow::test {

// Takes the list's lines, copies them and releases them; the list is left
// empty.
inline std::vector<std::string> take_strings(LineList& list) {
  const std::size_t count = list.size();
  char** lines = list.take_lines();
  std::vector<std::string> strings(lines, lines + count);
  release_lines(lines, count);
  return strings;
}

}  // namespace brenlow::test
