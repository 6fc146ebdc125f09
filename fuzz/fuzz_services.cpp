// The fast LineBreaker and GraphemeBreaker, the splitter and trimming against
// the reference model, on well-formed UTF-8. The first byte picks how the
// rest becomes text, and the width the splitter cuts it at (the byte / 5,
// 0..51), at which and at the byte itself (0..255) the line breaker is also
// called as the line filler calls it:
//   0  each byte picks a code point from a table that holds the first and the
//      last code point of every combination of line-break class, grapheme
//      class and White_Space that the tables contain, plus the ASCII and the
//      ideographs that the fast paths treat specially;
//   1  the bytes are the text, when they are well-formed UTF-8;
//   2  each 3 bytes make one scalar value, anywhere in the code space;
//   3  each byte picks one of the grapheme classes, and
//   4  each byte picks one of the line-break classes, as a typical code
//      point of the class: small alphabets, so that the fuzzer meets every
//      short sequence of classes soon.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "fast_services.h"
#include "fuzz_check.h"
#include "reference_model.h"
#include "reference_wrap.h"
#include "unicode/data/properties.h"
#include "utf8_encode.h"

namespace {

using brenlow::reference::format;
using brenlow::reference::LineBreak;
namespace reference = brenlow::reference;
namespace unicode = brenlow::unicode;

struct Samples {
  // The first and the last code point of every combination of line-break
  // class, grapheme class and White_Space, then some ASCII.
  std::vector<char32_t> combinations;
  // For each grapheme class and each line-break class that has code points,
  // the first code point of its most frequent combination.
  std::vector<char32_t> per_grapheme_class;
  std::vector<char32_t> per_line_break_class;
};

Samples make_samples() {
  using Key = std::tuple<int, int, bool>;
  struct Seen {
    char32_t first;
    char32_t last;
    std::size_t count;
  };
  std::map<Key, Seen> seen;
  for (char32_t cp = 0; cp < 0x110000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const Key key{static_cast<int>(unicode::line_break_class(cp)),
                  static_cast<int>(unicode::grapheme_class(cp)), unicode::is_white_space(cp)};
    const auto [it, inserted] = seen.try_emplace(key, Seen{cp, cp, 0});
    it->second.last = cp;
    ++it->second.count;
  }
  Samples samples;
  std::map<int, Seen> grapheme_best;
  std::map<int, Seen> line_break_best;
  for (const auto& [key, s] : seen) {
    samples.combinations.push_back(s.first);
    if (s.last != s.first) samples.combinations.push_back(s.last);
    Seen& g = grapheme_best.try_emplace(std::get<1>(key), s).first->second;
    if (s.count > g.count) g = s;
    Seen& l = line_break_best.try_emplace(std::get<0>(key), s).first->second;
    if (s.count > l.count) l = s;
  }
  for (const char32_t cp : std::u32string_view(U"aZq 09-()[].,;:!?/$%'\"\t\n\r"))
    samples.combinations.push_back(cp);
  // Ideographs at the edges of the ranges the line breaker has shortcuts for,
  // and their neighbours.
  for (const char32_t cp :
       std::u32string_view(U"\u4DFF\u4E00\u4E01\u4FFF\u5000\u9FFF\uA000\u3000\u3001"))
    samples.combinations.push_back(cp);
  for (const auto& [c, s] : grapheme_best)
    samples.per_grapheme_class.push_back(s.first);
  for (const auto& [c, s] : line_break_best)
    samples.per_line_break_class.push_back(s.first);
  return samples;
}

const Samples& samples() {
  static const Samples table = make_samples();
  return table;
}

std::u32string to_code_points(const std::uint8_t* data, std::size_t size, bool& usable) {
  usable = true;
  if (size == 0) return {};
  const std::uint8_t mode = data[0] % 5;
  ++data;
  --size;
  std::u32string text;
  const std::vector<char32_t>* table = nullptr;
  switch (mode) {
    case 0:
      table = &samples().combinations;
      break;
    case 1: {
      auto decoded =
          reference::decode_utf8(std::string_view(reinterpret_cast<const char*>(data), size));
      if (decoded) {
        text = std::move(*decoded);
      } else {
        usable = false;
      }
      break;
    }
    case 2:
      for (std::size_t i = 0; i + 3 <= size; i += 3) {
        char32_t cp =
            ((char32_t{data[i]} << 16) | (char32_t{data[i + 1]} << 8) | data[i + 2]) % 0x110000;
        if (cp >= 0xD800 && cp <= 0xDFFF) cp -= 0x800;
        text.push_back(cp);
      }
      break;
    case 3:
      table = &samples().per_grapheme_class;
      break;
    default:
      table = &samples().per_line_break_class;
      break;
  }
  if (table != nullptr) {
    for (std::size_t i = 0; i < size; ++i)
      text.push_back((*table)[data[i] % table->size()]);
  }
  return text;
}

std::string describe_text(const std::u32string& text) {
  std::string out;
  char buffer[64];
  for (const char32_t cp : text) {
    std::snprintf(buffer, sizeof buffer, "%04X(%s/%s) ", static_cast<unsigned>(cp),
                  reference::line_break_class_name(unicode::line_break_class(cp)),
                  reference::grapheme_class_name(unicode::grapheme_class(cp)));
    out += buffer;
  }
  return out;
}

// The rule behind the model's decision after each code point, for messages.
std::string rules(const std::vector<reference::Decision>& decisions) {
  std::string out;
  for (const reference::Decision& d : decisions)
    out += std::string(d.verdict == reference::Verdict::kNoBreak ? "x" : "/") + d.rule + " ";
  return out;
}

// The pieces' bytes, for messages.
std::string pieces(const std::vector<std::string>& list) {
  std::string out;
  for (const std::string& piece : list)
    out += "\"" + brenlow::fuzz::escape_bytes(piece) + "\" ";
  return out;
}

// The calls the line filler makes at `width` (the limit a width past the
// last cut, the last opportunity within it taken as the next cut), each
// against the model's opportunities; empty when they agree.
std::string filler_calls_differ(const std::string& text, const std::vector<LineBreak>& breaks,
                                std::size_t width) {
  brenlow::unicode::LineBreaker breaker(text);
  std::size_t start = 0;
  std::size_t last = 0;
  std::size_t next = 0;  // the first opportunity not yet passed
  while (text.size() - start > width) {
    const std::size_t limit = start + width;
    std::size_t expected_last = last;
    while (next < breaks.size() && breaks[next].offset <= limit)
      expected_last = breaks[next++].offset;
    brenlow::unicode::BreakOpportunity beyond{};
    const bool got = breaker.next_beyond(limit, last, beyond);
    const std::string at = " at limit " + std::to_string(limit);
    if (last != expected_last) return "last " + std::to_string(last) + at;
    if (got != (next < breaks.size())) return "none beyond" + at;
    if (!got) break;
    if (beyond.offset != breaks[next].offset || beyond.mandatory != breaks[next].mandatory) {
      return "beyond " + std::to_string(beyond.offset) + at;
    }
    if (beyond.offset == text.size()) break;
    ++next;
    start = last;
    last = beyond.offset;
  }
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  samples();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bool usable = false;
  const std::u32string code_points = to_code_points(data, size, usable);
  if (!usable) return -1;  // not well-formed: keep it out of the corpus
  const std::string text = brenlow::test::utf8(code_points);

  const std::vector<LineBreak> model_breaks = reference::line_breaks(text);
  const std::vector<LineBreak> fast_breaks = reference::fast_line_breaks(text);
  if (fast_breaks != model_breaks) {
    brenlow::fuzz::fail("line breaks differ\n  text  " + describe_text(code_points) + "\n  fast  " +
                        format(fast_breaks) + "\n  model " + format(model_breaks) + "\n  rules " +
                        rules(reference::line_break_decisions(code_points)));
  }

  // The look-back from each line's limit, at short widths and long.
  for (const std::size_t width :
       {std::size_t{size != 0 ? data[0] / 5u : 0u}, std::size_t{size != 0 ? data[0] : 0u}}) {
    const std::string differ = filler_calls_differ(text, model_breaks, width);
    if (!differ.empty()) {
      brenlow::fuzz::fail("the line filler's calls differ at width " + std::to_string(width) +
                          ": " + differ + "\n  text  " + describe_text(code_points) + "\n  model " +
                          format(model_breaks));
    }
  }

  const std::vector<std::size_t> model_ends = reference::grapheme_ends(text);
  const std::vector<std::size_t> fast_ends = reference::fast_grapheme_ends(text);
  if (fast_ends != model_ends) {
    brenlow::fuzz::fail("grapheme clusters differ\n  text  " + describe_text(code_points) +
                        "\n  fast  " + format(fast_ends) + "\n  model " + format(model_ends) +
                        "\n  rules " + rules(reference::grapheme_break_decisions(code_points)));
  }

  // The splitter and trimming never see a NUL (wrap reads its text up to the
  // first), and the pieces come back NUL-terminated: a NUL becomes U+0001,
  // a control that is no white space too.
  std::string segment = text;
  std::replace(segment.begin(), segment.end(), '\0', '\x01');
  const std::size_t width = size != 0 ? data[0] / 5u : 0;
  const std::vector<std::string> model_pieces = reference::split_between_clusters(segment, width);
  const std::vector<std::string> fast_pieces =
      reference::fast_split_between_clusters(segment, width);
  if (fast_pieces != model_pieces) {
    brenlow::fuzz::fail("pieces differ at width " + std::to_string(width) + "\n  text  " +
                        brenlow::fuzz::escape_bytes(segment) + "\n  fast  " + pieces(fast_pieces) +
                        "\n  model " + pieces(model_pieces));
  }

  const reference::Kept model_kept =
      reference::kept_by(segment, reference::trim_white_space(segment));
  const reference::Kept fast_kept = reference::fast_trim(segment);
  if (fast_kept != model_kept) {
    brenlow::fuzz::fail(
        "trimming differs\n  text  " + brenlow::fuzz::escape_bytes(segment) + "\n  fast  " +
        std::to_string(fast_kept.offset) + "+" + std::to_string(fast_kept.length) + "\n  model " +
        std::to_string(model_kept.offset) + "+" + std::to_string(model_kept.length));
  }
  return 0;
}
