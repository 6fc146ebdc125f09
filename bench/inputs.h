// Benchmark inputs: the texts made at bench time, the committed corpus
// (repeated to a size), and the adversarial shapes for the linear-cost runs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// The corpus files, in the order the tables show them.
const std::vector<std::string>& corpus_names();

// The text of bench/corpus/<name>.txt (the directory comes from the
// environment variable BRENLOW_BENCH_CORPUS, else the source tree). Exits
// with a message when the file cannot be read.
const std::string& corpus(const std::string& name);

// A text that bench/make_texts.py made: at least 1 MiB that is not a small
// text repeated.
struct Text {
  std::string name;
  std::string bytes;
  double first;  // the share of the bytes that are a first occurrence
};

// The texts in `dir` (written there by bench/make_texts.py), in the order of
// its texts.tsv. Exits with a message when they cannot be read.
const std::vector<Text>& texts(const std::string& dir);

// `text` repeated and cut to `size` bytes, at a code point boundary at or
// before `size` so that the result stays well-formed.
std::string repeat_to(std::string_view text, std::size_t size);

struct Shape {
  const char* name;
  const char* what;
  unsigned width;
  std::size_t max_size;  // the largest size worth running
};

// The shapes the linear-cost runs use, each at one width.
const std::vector<Shape>& shapes();

// The input of `shape` at about `size` bytes (never more).
std::string make_shape(const Shape& shape, std::size_t size);

}  // namespace bench
