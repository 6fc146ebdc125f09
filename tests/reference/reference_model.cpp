#include "reference_model.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <iterator>

namespace brenlow::reference {

namespace {

using LB = unicode::LineBreakClass;
using G = unicode::GraphemeClass;

Decision keep(const char* rule) {
  return {Verdict::kNoBreak, rule};
}
Decision cut(const char* rule) {
  return {Verdict::kBreak, rule};
}
Decision must(const char* rule) {
  return {Verdict::kMandatory, rule};
}

template <typename Class>
bool is_any(Class c, std::initializer_list<Class> set) {
  return std::find(set.begin(), set.end(), c) != set.end();
}

// The tables keep East_Asian_Width F/W/H opening and closing punctuation and
// unassigned pictographs as classes of their own; the rules mostly see them
// as OP, CP and ID.
bool is_op(LB c) {
  return is_any(c, {LB::OP, LB::OP_WIDE});
}
bool is_cp(LB c) {
  return is_any(c, {LB::CP, LB::CP_WIDE});
}
bool is_id(LB c) {
  return is_any(c, {LB::ID, LB::ID_PICT_CN});
}
bool is_letter(LB c) {
  return is_any(c, {LB::AL, LB::HL});
}
bool is_prefix_or_postfix(LB c) {
  return is_any(c, {LB::PR, LB::PO});
}
bool is_mark(LB c) {
  return is_any(c, {LB::CM, LB::ZWJ});
}
// The classes that a combining sequence cannot start with (LB9).
bool cannot_carry_marks(LB c) {
  return is_any(c, {LB::BK, LB::CR, LB::LF, LB::NL, LB::SP, LB::ZW});
}

std::size_t utf8_length(char32_t cp) {
  if (cp < 0x80) return 1;
  if (cp < 0x800) return 2;
  if (cp < 0x10000) return 3;
  return 4;
}

// ---------------------------------------------------------------------------
// UAX #14

// The text as the rules after LB9 see it. Each X (CM | ZWJ)* whose X can
// carry marks is one unit of class X (LB9); every CM or ZWJ left over starts
// a unit of class AL (LB10), which the marks after it then join.
struct Units {
  std::vector<LB> classes;
  std::vector<std::size_t> unit_of;  // for each code point, the unit it is in
};

Units resolve_marks(const std::vector<LB>& raw) {
  Units units;
  for (std::size_t k = 0; k < raw.size(); ++k) {
    const bool joins_previous = k > 0 && is_mark(raw[k]) && !cannot_carry_marks(raw[k - 1]);
    if (!joins_previous) units.classes.push_back(is_mark(raw[k]) ? LB::AL : raw[k]);
    units.unit_of.push_back(units.classes.size() - 1);
  }
  return units;
}

// The end of the match of LB25's number pattern
//   (PR | PO)? (OP | HY)? NU (NU | SY | IS)* (CL | CP)? (PR | PO)?
// that starts at unit `s`, or `s` when none starts there. The parts follow
// one another with disjoint classes, so taking each as far as it goes finds
// the longest match.
std::size_t number_match_end(const std::vector<LB>& u, std::size_t s) {
  const std::size_t n = u.size();
  std::size_t p = s;
  if (p < n && is_prefix_or_postfix(u[p])) ++p;
  if (p < n && (is_op(u[p]) || u[p] == LB::HY)) ++p;
  if (p == n || u[p] != LB::NU) return s;
  ++p;
  while (p < n && is_any(u[p], {LB::NU, LB::SY, LB::IS}))
    ++p;
  if (p < n && (u[p] == LB::CL || is_cp(u[p]))) ++p;
  if (p < n && is_prefix_or_postfix(u[p])) ++p;
  return p;
}

// inside[j] is true when some match of the number pattern holds both unit
// j - 1 and unit j.
std::vector<bool> inside_numbers(const std::vector<LB>& u) {
  std::vector<bool> inside(u.size(), false);
  for (std::size_t s = 0; s < u.size(); ++s) {
    const std::size_t end = number_match_end(u, s);
    for (std::size_t j = s + 1; j < end; ++j)
      inside[j] = true;
  }
  return inside;
}

// The class of the last unit before unit `j` that is not SP, or SP when
// there are only spaces before it.
LB class_before_spaces(const std::vector<LB>& u, std::size_t j) {
  while (j > 0 && u[j - 1] == LB::SP)
    --j;
  return j > 0 ? u[j - 1] : LB::SP;
}

// The number of regional indicator units that end just before unit `j`.
std::size_t regional_run_before(const std::vector<LB>& u, std::size_t j) {
  std::size_t count = 0;
  while (j > 0 && u[j - 1] == LB::RI) {
    ++count;
    --j;
  }
  return count;
}

struct LineText {
  std::vector<LB> raw;  // the class of each code point, after LB1
  Units units;
  std::vector<bool> in_number;  // per unit, from inside_numbers()
};

// The decision at the position before code point `i` (0 < i < size).
Decision decide_line(const LineText& t, std::size_t i) {
  const std::vector<LB>& raw = t.raw;
  const LB before = raw[i - 1];
  const LB after = raw[i];

  // LB4: BK !
  if (before == LB::BK) return must("LB4");

  // LB5: CR × LF, CR !, LF !, NL !
  if (before == LB::CR && after == LB::LF) return keep("LB5");
  if (is_any(before, {LB::CR, LB::LF, LB::NL})) return must("LB5");

  // LB6: × (BK | CR | LF | NL)
  if (is_any(after, {LB::BK, LB::CR, LB::LF, LB::NL})) return keep("LB6");

  // LB7: × SP, × ZW
  if (after == LB::SP || after == LB::ZW) return keep("LB7");

  // LB8: ZW SP* ÷
  {
    std::size_t k = i;
    while (k > 0 && raw[k - 1] == LB::SP)
      --k;
    if (k > 0 && raw[k - 1] == LB::ZW) return cut("LB8");
  }

  // LB8a: ZWJ ×
  if (before == LB::ZWJ) return keep("LB8a");

  // LB9: X (CM | ZWJ)* is treated as X, for X not BK, CR, LF, NL, SP or ZW.
  if (is_mark(after) && !cannot_carry_marks(before)) return keep("LB9");

  // LB10: a CM or ZWJ left over is treated as AL. From here on the rules see
  // the units: code point i starts unit j.
  const std::vector<LB>& u = t.units.classes;
  const std::size_t j = t.units.unit_of[i];
  const LB b = u[j - 1];
  const LB a = u[j];

  // LB11: × WJ, WJ ×
  if (a == LB::WJ || b == LB::WJ) return keep("LB11");

  // LB12: GL ×
  if (b == LB::GL) return keep("LB12");

  // LB12a: [^SP BA HY] × GL
  if (a == LB::GL && !is_any(b, {LB::SP, LB::BA, LB::HY})) return keep("LB12a");

  // LB13: × CL, × CP, × EX, × IS, × SY
  if (a == LB::CL || is_cp(a) || is_any(a, {LB::EX, LB::IS, LB::SY})) return keep("LB13");

  const LB b_spaces = class_before_spaces(u, j);

  // LB14: OP SP* ×
  if (is_op(b_spaces)) return keep("LB14");

  // LB15: QU SP* × OP
  if (b_spaces == LB::QU && is_op(a)) return keep("LB15");

  // LB16: (CL | CP) SP* × NS
  if ((b_spaces == LB::CL || is_cp(b_spaces)) && a == LB::NS) return keep("LB16");

  // LB17: B2 SP* × B2
  if (b_spaces == LB::B2 && a == LB::B2) return keep("LB17");

  // LB18: SP ÷
  if (b == LB::SP) return cut("LB18");

  // LB19: × QU, QU ×
  if (a == LB::QU || b == LB::QU) return keep("LB19");

  // LB20: ÷ CB, CB ÷
  if (a == LB::CB || b == LB::CB) return cut("LB20");

  // LB21: × BA, × HY, × NS, BB ×
  if (is_any(a, {LB::BA, LB::HY, LB::NS}) || b == LB::BB) return keep("LB21");

  // LB21a: HL (HY | BA) ×
  if (j >= 2 && u[j - 2] == LB::HL && is_any(b, {LB::HY, LB::BA})) return keep("LB21a");

  // LB21b: SY × HL
  if (b == LB::SY && a == LB::HL) return keep("LB21b");

  // LB22: × IN
  if (a == LB::IN) return keep("LB22");

  // LB23: (AL | HL) × NU, NU × (AL | HL)
  if (is_letter(b) && a == LB::NU) return keep("LB23");
  if (b == LB::NU && is_letter(a)) return keep("LB23");

  // LB23a: PR × (ID | EB | EM), (ID | EB | EM) × PO
  if (b == LB::PR && (is_id(a) || is_any(a, {LB::EB, LB::EM}))) return keep("LB23a");
  if ((is_id(b) || is_any(b, {LB::EB, LB::EM})) && a == LB::PO) return keep("LB23a");

  // LB24: (PR | PO) × (AL | HL), (AL | HL) × (PR | PO)
  if (is_prefix_or_postfix(b) && is_letter(a)) return keep("LB24");
  if (is_letter(b) && is_prefix_or_postfix(a)) return keep("LB24");

  // LB25: (PR | PO)? (OP | HY)? NU (NU | SY | IS)* (CL | CP)? (PR | PO)?
  if (t.in_number[j]) return keep("LB25");

  // LB26: JL × (JL | JV | H2 | H3), (JV | H2) × (JV | JT), (JT | H3) × JT
  if (b == LB::JL && is_any(a, {LB::JL, LB::JV, LB::H2, LB::H3})) return keep("LB26");
  if (is_any(b, {LB::JV, LB::H2}) && is_any(a, {LB::JV, LB::JT})) return keep("LB26");
  if (is_any(b, {LB::JT, LB::H3}) && a == LB::JT) return keep("LB26");

  // LB27: (JL | JV | JT | H2 | H3) × PO, PR × (JL | JV | JT | H2 | H3)
  if (is_any(b, {LB::JL, LB::JV, LB::JT, LB::H2, LB::H3}) && a == LB::PO) return keep("LB27");
  if (b == LB::PR && is_any(a, {LB::JL, LB::JV, LB::JT, LB::H2, LB::H3})) return keep("LB27");

  // LB28: (AL | HL) × (AL | HL)
  if (is_letter(b) && is_letter(a)) return keep("LB28");

  // LB29: IS × (AL | HL)
  if (b == LB::IS && is_letter(a)) return keep("LB29");

  // LB30: (AL | HL | NU) × OP, CP × (AL | HL | NU), for OP and CP that are
  // not East_Asian_Width F, W or H.
  if ((is_letter(b) || b == LB::NU) && a == LB::OP) return keep("LB30");
  if (b == LB::CP && (is_letter(a) || a == LB::NU)) return keep("LB30");

  // LB30a: sot (RI RI)* RI × RI, [^RI] (RI RI)* RI × RI
  if (b == LB::RI && a == LB::RI && regional_run_before(u, j) % 2 == 1) return keep("LB30a");

  // LB30b: EB × EM, [\p{Extended_Pictographic}&\p{Cn}] × EM
  if ((b == LB::EB || b == LB::ID_PICT_CN) && a == LB::EM) return keep("LB30b");

  // LB31: ÷
  return cut("LB31");
}

// ---------------------------------------------------------------------------
// UAX #29

bool is_control(G c) {
  return is_any(c, {G::Control, G::CR, G::LF});
}

// The decision at the position before code point `i` (0 < i < size).
Decision decide_grapheme(const std::vector<G>& g, std::size_t i) {
  const G before = g[i - 1];
  const G after = g[i];

  // GB3: CR × LF
  if (before == G::CR && after == G::LF) return keep("GB3");

  // GB4: (Control | CR | LF) ÷
  if (is_control(before)) return cut("GB4");

  // GB5: ÷ (Control | CR | LF)
  if (is_control(after)) return cut("GB5");

  // GB6: L × (L | V | LV | LVT)
  if (before == G::L && is_any(after, {G::L, G::V, G::LV, G::LVT})) return keep("GB6");

  // GB7: (LV | V) × (V | T)
  if (is_any(before, {G::LV, G::V}) && is_any(after, {G::V, G::T})) return keep("GB7");

  // GB8: (LVT | T) × T
  if (is_any(before, {G::LVT, G::T}) && after == G::T) return keep("GB8");

  // GB9: × (Extend | ZWJ)
  if (after == G::Extend || after == G::ZWJ) return keep("GB9");

  // GB9a: × SpacingMark
  if (after == G::SpacingMark) return keep("GB9a");

  // GB9b: Prepend ×
  if (before == G::Prepend) return keep("GB9b");

  // GB11: \p{Extended_Pictographic} Extend* ZWJ × \p{Extended_Pictographic}
  if (before == G::ZWJ && after == G::Extended_Pictographic) {
    std::size_t k = i - 1;  // the ZWJ
    while (k > 0 && g[k - 1] == G::Extend)
      --k;
    if (k > 0 && g[k - 1] == G::Extended_Pictographic) return keep("GB11");
  }

  // GB12: sot (RI RI)* RI × RI
  // GB13: [^RI] (RI RI)* RI × RI
  if (before == G::Regional_Indicator && after == G::Regional_Indicator) {
    std::size_t run = 0;
    for (std::size_t k = i; k > 0 && g[k - 1] == G::Regional_Indicator; --k)
      ++run;
    if (run % 2 == 1) return keep(run == i ? "GB12" : "GB13");
  }

  // GB999: Any ÷ Any
  return cut("GB999");
}

}  // namespace

std::optional<std::u32string> decode_utf8(std::string_view text) {
  std::u32string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length;
    char32_t cp;
    if (lead < 0x80) {
      length = 1;
      cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      cp = lead & 0x07;
    } else {
      return std::nullopt;  // a continuation byte or F8..FF
    }
    if (text.size() - i < length) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
      const auto byte = static_cast<unsigned char>(text[i + k]);
      if ((byte & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (byte & 0x3F);
    }
    // The shortest form only, and scalar values only.
    if (utf8_length(cp) != length) return std::nullopt;
    if (cp >= 0xD800 && cp <= 0xDFFF) return std::nullopt;
    if (cp > 0x10FFFF) return std::nullopt;
    out.push_back(cp);
    i += length;
  }
  return out;
}

std::u32string decode_valid_utf8(std::string_view text) {
  std::optional<std::u32string> cps = decode_utf8(text);
  if (!cps) {
    std::fprintf(stderr, "reference model: text is not well-formed UTF-8\n");
    std::abort();
  }
  return std::move(*cps);
}

std::vector<Decision> line_break_decisions(std::u32string_view text) {
  std::vector<Decision> decisions;
  if (text.empty()) return decisions;
  LineText t;
  for (const char32_t cp : text)
    t.raw.push_back(unicode::line_break_class(cp));
  t.units = resolve_marks(t.raw);
  t.in_number = inside_numbers(t.units.classes);
  // LB2: sot × (the position before the first code point is never given).
  for (std::size_t i = 1; i < text.size(); ++i)
    decisions.push_back(decide_line(t, i));
  // LB3: ! eot
  decisions.push_back(must("LB3"));
  return decisions;
}

std::vector<Decision> grapheme_break_decisions(std::u32string_view text) {
  std::vector<Decision> decisions;
  if (text.empty()) return decisions;
  std::vector<G> g;
  for (const char32_t cp : text)
    g.push_back(unicode::grapheme_class(cp));
  // GB1: sot ÷ (the position before the first code point is never given).
  for (std::size_t i = 1; i < text.size(); ++i)
    decisions.push_back(decide_grapheme(g, i));
  // GB2: ÷ eot
  decisions.push_back(cut("GB2"));
  return decisions;
}

std::vector<LineBreak> line_breaks(std::string_view text) {
  const std::u32string cps = decode_valid_utf8(text);
  const std::vector<Decision> decisions = line_break_decisions(cps);
  std::vector<LineBreak> breaks;
  std::size_t offset = 0;
  for (std::size_t k = 0; k < cps.size(); ++k) {
    offset += utf8_length(cps[k]);
    if (decisions[k].verdict != Verdict::kNoBreak) {
      breaks.push_back({offset, decisions[k].verdict == Verdict::kMandatory});
    }
  }
  return breaks;
}

std::vector<std::size_t> grapheme_ends(std::string_view text) {
  const std::u32string cps = decode_valid_utf8(text);
  const std::vector<Decision> decisions = grapheme_break_decisions(cps);
  std::vector<std::size_t> ends;
  std::size_t offset = 0;
  for (std::size_t k = 0; k < cps.size(); ++k) {
    offset += utf8_length(cps[k]);
    if (decisions[k].verdict != Verdict::kNoBreak) ends.push_back(offset);
  }
  return ends;
}

const char* line_break_class_name(unicode::LineBreakClass c) {
  static const char* const kNames[] = {
      "BK", "CR",      "LF", "NL", "SP", "ZW", "ZWJ",     "CM", "WJ", "GL",         "CL",
      "CP", "CP_WIDE", "EX", "IS", "SY", "OP", "OP_WIDE", "QU", "B2", "BA",         "HY",
      "NS", "BB",      "HL", "IN", "NU", "AL", "PR",      "PO", "ID", "ID_PICT_CN", "EB",
      "EM", "JL",      "JV", "JT", "H2", "H3", "RI",      "CB"};
  static_assert(std::size(kNames) == unicode::kLineBreakClassCount);
  return kNames[static_cast<int>(c)];
}

const char* grapheme_class_name(unicode::GraphemeClass c) {
  static const char* const kNames[] = {
      "Other",       "CR", "LF", "Control", "Extend", "ZWJ", "Regional_Indicator",   "Prepend",
      "SpacingMark", "L",  "V",  "T",       "LV",     "LVT", "Extended_Pictographic"};
  static_assert(std::size(kNames) == unicode::kGraphemeClassCount);
  return kNames[static_cast<int>(c)];
}

}  // namespace brenlow::reference
