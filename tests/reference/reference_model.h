// A slow reference model of the Unicode break rules the library relies on:
// UAX #14 line breaking (LB2-LB31 of Unicode 13.0) and UAX #29 extended
// grapheme clusters (GB1-GB999). Every position is decided by walking the
// rules in the order the annexes list them, each rule looking backward and
// forward over the decoded text as its text says. Nothing here is shared with
// the fast breakers in src/unicode; only the property tables are.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "unicode/data/properties.h"

namespace brenlow::reference {

// Decodes well-formed UTF-8, or returns nothing when `text` is not
// well-formed (overlong forms, surrogates, values above U+10FFFF, truncated
// sequences and stray continuation bytes are all rejected).
std::optional<std::u32string> decode_utf8(std::string_view text);

// Decodes text that the caller knows to be well-formed; aborts otherwise.
std::u32string decode_valid_utf8(std::string_view text);

enum class Verdict { kNoBreak, kBreak, kMandatory };

// The verdict at one position between two code points, with the rule that
// gave it ("LB25", "GB11", ...).
struct Decision {
  Verdict verdict;
  const char* rule;
};

// The decision before each code point of `text` but the first, then the one
// at the end of the text: element k is the position after code point k.
// Empty for empty text.
std::vector<Decision> line_break_decisions(std::u32string_view text);
std::vector<Decision> grapheme_break_decisions(std::u32string_view text);

struct LineBreak {
  std::size_t offset;  // in bytes of the UTF-8 text; never 0
  bool mandatory;
  bool operator==(const LineBreak&) const = default;
};

// The line-break opportunities of well-formed UTF-8 `text` in ascending
// order; the last is the end of a non-empty text.
std::vector<LineBreak> line_breaks(std::string_view text);

// The byte offsets where the extended grapheme clusters of well-formed UTF-8
// `text` end, in ascending order.
std::vector<std::size_t> grapheme_ends(std::string_view text);

// Names for messages.
const char* line_break_class_name(unicode::LineBreakClass c);
const char* grapheme_class_name(unicode::GraphemeClass c);

}  // namespace brenlow::reference
