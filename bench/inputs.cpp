/*
 * Supplies the benchmarks with UTF-8 input, either read from disk or generated. Files go through
 * read_file and are kept in function-local statics, so the references handed out stay good for
 * later calls and a file is read once. Generated inputs start from a row of shapes(), whose name
 * make_shape turns into a byte pattern, in many cases by way of repeat_to, which cuts between code
 * points. Input that cannot be had ends the process with status 2, so callers get no error value
 * to check.
 */
#include "inputs.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#ifndef BRENLOW_BENCH_CORPUS_DIR
// Used when the build defines no directory; being relative, it resolves against the working
// directory.
#define BRENLOW_BENCH_CORPUS_DIR "bench/corpus"
#endif

namespace bench {

namespace {

// The bytes of the file at `path`; exits with a message naming `hint` when it
// cannot be read or is empty.
std::string read_file(const std::string& path, const char* hint) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  // A failed open shows on `file`, but an empty file leaves `file` good and yields an empty
  // string, hence the second test. Refusing empty files also matters to repeat_to, whose loop
  // would not end on an empty text.
  if (!file || text.str().empty()) {
    std::fprintf(stderr, "cannot read %s%s\n", path.c_str(), hint);
    std::exit(2);
  }
  return text.str();
}

}  // namespace

const std::vector<std::string>& corpus_names() {
  static const std::vector<std::string> names = {
      "english", "japanese", "chinese", "korean", "thai",       "arabic", "russian",
      "hindi",   "german",   "greek",   "hebrew", "vietnamese", "mixed"};
  return names;
}

// The reference stays valid while other names are loaded, because a std::map does not move its
// elements on insertion.
const std::string& corpus(const std::string& name) {
  static std::map<std::string, std::string> loaded;
  auto found = loaded.find(name);
  if (found != loaded.end()) return found->second;
  const char* dir = std::getenv("BRENLOW_BENCH_CORPUS");
  const std::string path = std::string(dir ? dir : BRENLOW_BENCH_CORPUS_DIR) + "/" + name + ".txt";
  return loaded.emplace(name, read_file(path, " (set BRENLOW_BENCH_CORPUS)")).first->second;
}

// The first successful call settles the result: later calls return the same list whatever `dir`
// they pass.
const std::vector<Text>& texts(const std::string& dir) {
  static std::vector<Text> loaded;
  if (!loaded.empty()) return loaded;
  std::ifstream manifest(dir + "/texts.tsv");
  if (!manifest) {
    std::fprintf(stderr,
                 "cannot read %s/texts.tsv: make the texts with "
                 "python3 bench/make_texts.py --out %s\n",
                 dir.c_str(), dir.c_str());
    std::exit(2);
  }
  std::string row;
  std::getline(manifest, row);  // the column names
  while (std::getline(manifest, row)) {
    std::istringstream fields(row);
    Text text;
    std::string bytes;
    std::string first;
    // Three tab-separated fields are required, so a blank line counts as a bad row, while further
    // columns are ignored. The second is only stepped over: the text's size comes from its file.
    if (!std::getline(fields, text.name, '\t') || !std::getline(fields, bytes, '\t') ||
        !std::getline(fields, first, '\t')) {
      std::fprintf(stderr, "%s/texts.tsv: bad row \"%s\"\n", dir.c_str(), row.c_str());
      std::exit(2);
    }
    text.first = std::atof(first.c_str());
    text.bytes = read_file(dir + "/" + text.name + ".txt", "");
    loaded.push_back(std::move(text));
  }
  // An empty list must not be returned, since emptiness is what marks the list as not yet loaded.
  if (loaded.empty()) {
    std::fprintf(stderr, "%s/texts.tsv lists no text\n", dir.c_str());
    std::exit(2);
  }
  return loaded;
}

// `text` must not be empty. For the 21-byte Thai word and size 50, two copies give 42 bytes and
// leave rest = 8; bytes 8 and 7 are continuation bytes, so rest drops to 6 and the result has 48
// bytes.
std::string repeat_to(std::string_view text, std::size_t size) {
  std::string out;
  out.reserve(size);
  while (out.size() + text.size() <= size)
    out.append(text);
  // The loop stopped because another whole copy did not fit, so rest is less than text.size() and
  // text[rest] is in range.
  std::size_t rest = size - out.size();
  while (rest > 0 && (static_cast<unsigned char>(text[rest]) & 0xC0) == 0x80)
    --rest;  // never end inside a code point
  out.append(text.substr(0, rest));
  return out;
}

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

}  // namespace

// The names are keys: make_shape compares them as strings, so a new row needs a branch there, or
// the program exits when the shape is made.
const std::vector<Shape>& shapes() {
  static const std::vector<Shape> list = {
      {"prose_mixed", "the multilingual corpus", 80, 64 * kMiB},
      {"no_break_ascii", "ASCII letters, no break opportunity", 80, 64 * kMiB},
      {"no_break_thai", "Thai letters (SA, taken as AL), no break opportunity", 80, 64 * kMiB},
      {"open_spaces", "\"(\" then spaces (OP SP*, no break)", 80, 64 * kMiB},
      {"combining_marks", "\"a\" then U+0301 repeated: one grapheme cluster", 80, 64 * kMiB},
      {"regional_indicators", "regional indicators, flags back to back", 80, 64 * kMiB},
      {"zwj_chain", "one emoji ZWJ sequence: woman (ZWJ woman)*", 80, 64 * kMiB},
      {"crlf", "CR LF repeated", 80, 64 * kMiB},
      // Runs of the classes whose state depends on what came before, each
      // longer than the width, so that the look-back from a limit inside
      // them has to go back to their start.
      {"space_runs", "a word then 150 spaces, repeated", 80, 64 * kMiB},
      {"mark_runs", "a letter with 100 U+0301 then a space, repeated", 80, 64 * kMiB},
      {"zwj_runs", "a letter with 60 ZWJ then a space, repeated", 80, 64 * kMiB},
      {"quote_bracket_spaces", "QU, CL, B2 then 100 spaces before OP, NS, B2 (LB15-LB17)", 80,
       64 * kMiB},
      {"number_separators", "numbers with separators and affixes (LB25)", 80, 64 * kMiB},
      {"hebrew_hyphens", "Hebrew letters and hyphens, no break after them (LB21a)", 80, 64 * kMiB},
      {"width_0", "the multilingual corpus at width 0", 0, 16 * kMiB},
      {"width_max", "the multilingual corpus at width 4294967295", 4294967295u, 64 * kMiB},
  };
  return list;
}

// Only shape.name is read here; applying the shape's width and max_size is left to the caller.
std::string make_shape(const Shape& shape, std::size_t size) {
  const std::string_view name = shape.name;
  if (name == "prose_mixed" || name == "width_0" || name == "width_max") {
    return repeat_to(corpus("mixed"), size);
  }
  if (name == "no_break_ascii") return std::string(size, 'x');
  if (name == "no_break_thai") return repeat_to("ภาษาไทย", size);
  // Needs a size of at least 1, as the first byte is overwritten.
  if (name == "open_spaces") {
    std::string out(size, ' ');
    out[0] = '(';
    return out;
  }
  // One byte is held back for the leading letter, so size must be at least 1. With size 10, four
  // 2-byte marks fit into 9 bytes, and the letter makes 9 in all.
  if (name == "combining_marks") {
    std::string out = repeat_to("\xCC\x81", size - 1);
    out.insert(out.begin(), 'a');
    return out;
  }
  if (name == "regional_indicators") {
    // JP FR DE US: U+1F1EF U+1F1F5, U+1F1EB U+1F1F7, U+1F1E9 U+1F1EA, U+1F1FA U+1F1F8.
    return repeat_to(
        "\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7"
        "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA\xF0\x9F\x87\xBA\xF0\x9F\x87\xB8",
        size);
  }
  if (name == "zwj_chain") {
    // U+1F469 then (U+200D U+1F469) repeated; cut after a whole pair.
    const std::string_view woman = "\xF0\x9F\x91\xA9";
    const std::string_view zwj_woman = "\xE2\x80\x8D\xF0\x9F\x91\xA9";
    std::string out(woman);
    out.reserve(size);
    // repeat_to could cut between the joiner and the emoji, so whole 7-byte pairs are appended
    // here: size 20 gives 4 + 7 + 7 = 18 bytes.
    while (out.size() + zwj_woman.size() <= size)
      out.append(zwj_woman);
    return out;
  }
  // An odd size ends in a lone CR, as the cut respects code points, not CR LF pairs.
  if (name == "crlf") return repeat_to("\r\n", size);
  const std::string spaces_100(100, ' ');
  if (name == "space_runs") return repeat_to("word" + std::string(150, ' '), size);
  if (name == "mark_runs") {
    std::string piece = "a";
    for (int i = 0; i < 100; ++i)
      piece += "\xCC\x81";
    return repeat_to(piece + " ", size);
  }
  if (name == "zwj_runs") {
    std::string piece = "a";
    for (int i = 0; i < 60; ++i)
      piece += "\xE2\x80\x8D";
    return repeat_to(piece + " ", size);
  }
  if (name == "quote_bracket_spaces") {
    // x" ... (   x) ... U+30FC   x U+2014 ... U+2014
    return repeat_to("x\"" + spaces_100 + "(x)" + spaces_100 + "\xE3\x83\xBCx\xE2\x80\x94" +
                         spaces_100 + "\xE2\x80\x94",
                     size);
  }
  // Each piece has 136 bytes, with an unspaced run of 121 characters at its end, longer than the
  // shape's width of 80.
  if (name == "number_separators") {
    std::string piece = "$(12,345.67)% ";
    for (int i = 0; i < 60; ++i)
      piece += "1.";
    return repeat_to(piece + "5 ", size);
  }
  if (name == "hebrew_hyphens") {
    // U+05D0 U+05D1 HY, U+05D2 BA (U+2010), over and over, without a space.
    return repeat_to("\xD7\x90\xD7\x91-\xD7\x92\xE2\x80\x90", size);
  }
  std::fprintf(stderr, "unknown shape %s\n", shape.name);
  std::exit(2);
}

}  // namespace bench
