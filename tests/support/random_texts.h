// Texts put together from pieces in an order that looks random but is the
// same on every run, for tests that hold a fast path against the reference
// model on the edges the pieces sit at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brenlow::test {

// `count` texts of 1..`most` pieces each, drawn by a linear congruential
// generator that starts from `seed`.
inline std::vector<std::string> random_texts(const std::vector<std::string>& pieces, int count,
                                             std::uint32_t most, std::uint32_t seed) {
  std::vector<std::string> texts;
  const auto random = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (int n = 0; n < count; ++n) {
    std::string text;
    const auto pieces_in_text = 1 + random() % most;
    for (std::uint32_t i = 0; i < pieces_in_text; ++i)
      text += pieces[random() % pieces.size()];
    texts.push_back(text);
  }
  return texts;
}

}  // namespace brenlow::test
