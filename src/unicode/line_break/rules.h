// The UAX #14 rules from LB4 on, as one function of the state around a
// position. LB8a, LB9 and LB10 are applied by the caller before it asks, and
// the caller's state supplies what the rules would otherwise look back for.
// Every table and shortcut of the line breaker is worked out from, or
// checked against, this function.
#pragma once

#include <cstdint>

#include "unicode/data/unicode_data.generated.h"

namespace brenlow::unicode {

// How far the text before a position has matched the number pattern of
// LB25: (PR | PO)? (OP | HY)? NU (NU | SY | IS)* (CL | CP)? (PR | PO)?
enum class NumberState : std::uint8_t {
  kNone,
  kPrefix,  // after PR or PO
  kOpen,    // after OP or HY
  kDigits,  // inside NU (NU | SY | IS)*
  kClosed,  // after the CL or CP that closes a number
};

enum class Decision : std::uint8_t {
  kProhibited,
  kAllowed,
  kMandatory,
  // PR/PO before OP: a break unless NU follows the OP (and its marks).
  kUnlessNumberFollows,
};

struct Surroundings {
  LineBreakClass before;         // as LB9 leaves it; SP after a space
  LineBreakClass before_spaces;  // before the spaces, or `before` without any
  bool hl_before;                // HL precedes `before`
  bool odd_regional;             // an odd run of RI ends here
  NumberState number;
};

namespace rules {

using C = LineBreakClass;

constexpr bool is_op(C c) {
  return c == C::OP || c == C::OP_WIDE;
}
constexpr bool is_cp(C c) {
  return c == C::CP || c == C::CP_WIDE;
}
constexpr bool is_hangul(C c) {
  return c == C::JL || c == C::JV || c == C::JT || c == C::H2 || c == C::H3;
}
constexpr bool is_letter(C c) {
  return c == C::AL || c == C::HL;
}
constexpr bool is_ideographic(C c) {
  return c == C::ID || c == C::ID_PICT_CN || c == C::EB || c == C::EM;
}
constexpr bool is_affix(C c) {
  return c == C::PR || c == C::PO;
}

}  // namespace rules

// Whether a break may, must or must not come between the code point that
// `s` describes and the following one, of class `c` (never CM or ZWJ: LB10
// has made those AL already).
constexpr Decision decide(const Surroundings& s, LineBreakClass c) {
  using namespace rules;
  const C b = s.before;
  const C p = s.before_spaces;
  // LB4, LB5
  if (b == C::BK) return Decision::kMandatory;
  if (b == C::CR) return c == C::LF ? Decision::kProhibited : Decision::kMandatory;
  if (b == C::LF || b == C::NL) return Decision::kMandatory;
  // LB6
  if (c == C::BK || c == C::CR || c == C::LF || c == C::NL) return Decision::kProhibited;
  // LB7
  if (c == C::SP || c == C::ZW) return Decision::kProhibited;
  // LB8
  if (p == C::ZW) return Decision::kAllowed;
  // LB11
  if (c == C::WJ || b == C::WJ) return Decision::kProhibited;
  // LB12
  if (b == C::GL) return Decision::kProhibited;
  // LB12a
  if (c == C::GL && b != C::SP && b != C::BA && b != C::HY) return Decision::kProhibited;
  // LB13
  if (c == C::CL || is_cp(c) || c == C::EX || c == C::IS || c == C::SY) {
    return Decision::kProhibited;
  }
  // LB14
  if (is_op(p)) return Decision::kProhibited;
  // LB15
  if (p == C::QU && is_op(c)) return Decision::kProhibited;
  // LB16
  if ((p == C::CL || is_cp(p)) && c == C::NS) return Decision::kProhibited;
  // LB17
  if (p == C::B2 && c == C::B2) return Decision::kProhibited;
  // LB18
  if (b == C::SP) return Decision::kAllowed;
  // LB19
  if (c == C::QU || b == C::QU) return Decision::kProhibited;
  // LB20
  if (c == C::CB || b == C::CB) return Decision::kAllowed;
  // LB21
  if (c == C::BA || c == C::HY || c == C::NS || b == C::BB) return Decision::kProhibited;
  // LB21a
  if ((b == C::HY || b == C::BA) && s.hl_before) return Decision::kProhibited;
  // LB21b
  if (b == C::SY && c == C::HL) return Decision::kProhibited;
  // LB22
  if (c == C::IN) return Decision::kProhibited;
  // LB23
  if ((is_letter(b) && c == C::NU) || (b == C::NU && is_letter(c))) return Decision::kProhibited;
  // LB23a
  if (b == C::PR && is_ideographic(c)) return Decision::kProhibited;
  if (is_ideographic(b) && c == C::PO) return Decision::kProhibited;
  // LB24
  if ((is_affix(b) && is_letter(c)) || (is_letter(b) && is_affix(c))) {
    return Decision::kProhibited;
  }
  // LB25, as the pattern (PR | PO)? (OP | HY)? NU (NU | SY | IS)* (CL | CP)? (PR | PO)?
  if (is_affix(b) && is_op(c)) return Decision::kUnlessNumberFollows;
  if ((is_affix(b) || is_op(b) || b == C::HY) && c == C::NU) return Decision::kProhibited;
  if (s.number == NumberState::kDigits && c == C::NU) return Decision::kProhibited;
  if ((s.number == NumberState::kDigits || s.number == NumberState::kClosed) && is_affix(c)) {
    return Decision::kProhibited;
  }
  // LB26
  if (b == C::JL && (c == C::JL || c == C::JV || c == C::H2 || c == C::H3)) {
    return Decision::kProhibited;
  }
  if ((b == C::JV || b == C::H2) && (c == C::JV || c == C::JT)) return Decision::kProhibited;
  if ((b == C::JT || b == C::H3) && c == C::JT) return Decision::kProhibited;
  // LB27
  if ((is_hangul(b) && c == C::PO) || (b == C::PR && is_hangul(c))) return Decision::kProhibited;
  // LB28
  if (is_letter(b) && is_letter(c)) return Decision::kProhibited;
  // LB29
  if (b == C::IS && is_letter(c)) return Decision::kProhibited;
  // LB30: only OP and CP that are not East Asian wide (folded into the class).
  if ((is_letter(b) || b == C::NU) && c == C::OP) return Decision::kProhibited;
  if (b == C::CP && (is_letter(c) || c == C::NU)) return Decision::kProhibited;
  // LB30a
  if (b == C::RI && c == C::RI && s.odd_regional) return Decision::kProhibited;
  // LB30b
  if ((b == C::EB || b == C::ID_PICT_CN) && c == C::EM) return Decision::kProhibited;
  // LB31
  return Decision::kAllowed;
}

}  // namespace brenlow::unicode
