#include "unicode/line_breaker.h"

#include <array>

#include "support/utf8.h"
#include "unicode/line_break_rules.h"

namespace brenlow::unicode {

namespace {

using C = LineBreakClass;
constexpr int kClasses = kLineBreakClassCount;

constexpr NumberState next_number_state(NumberState state, C c) {
  switch (c) {
    case C::PR:
    case C::PO:
      return NumberState::kPrefix;
    case C::OP:
    case C::OP_WIDE:
    case C::HY:
      return NumberState::kOpen;
    case C::NU:
      return NumberState::kDigits;
    case C::SY:
    case C::IS:
      return state == NumberState::kDigits ? NumberState::kDigits : NumberState::kNone;
    case C::CL:
    case C::CP:
    case C::CP_WIDE:
      return state == NumberState::kDigits ? NumberState::kClosed : NumberState::kNone;
    default:
      return NumberState::kNone;
  }
}

// The decision for every pair of the class before a position (rows 0..N-1,
// or N + the class before the spaces when a space precedes) and the class
// after it. Where the rest of the state could change the answer, the entry
// is kAsk. Worked out by the compiler from decide() itself.
using PairTable = std::array<std::array<Decision, kClasses>, 2 * kClasses>;

constexpr PairTable make_pair_table() {
  PairTable table{};
  for (int row = 0; row < 2 * kClasses; ++row) {
    const bool spaced = row >= kClasses;
    const C before_spaces = static_cast<C>(spaced ? row - kClasses : row);
    const C before = spaced ? C::SP : before_spaces;
    // The states that can go with `before`, from next_number_state() and
    // the way hl_before and odd_regional are kept.
    const bool hl_varies = before == C::HY || before == C::BA;
    const bool odd_varies = before == C::RI;
    NumberState numbers[2] = {next_number_state(NumberState::kNone, before),
                              next_number_state(NumberState::kDigits, before)};
    if (spaced) numbers[0] = numbers[1] = NumberState::kNone;
    for (int after = 0; after < kClasses; ++after) {
      const C c = static_cast<C>(after);
      const Decision first = decide({before, before_spaces, false, false, numbers[0]}, c);
      Decision entry = first;
      for (const bool hl : {false, true}) {
        for (const bool odd : {false, true}) {
          for (const NumberState number : numbers) {
            if ((hl && !hl_varies) || (odd && !odd_varies)) continue;
            if (decide({before, before_spaces, hl, odd, number}, c) != first) {
              entry = Decision::kAsk;
            }
          }
        }
      }
      table[row][after] = entry;
    }
  }
  return table;
}

constexpr PairTable kPairs = make_pair_table();

constexpr bool is_ascii_letter(unsigned char byte) {
  return static_cast<unsigned char>((byte | 0x20) - 'a') < 26;
}

constexpr bool attaches_marks(C c) {
  return c != C::BK && c != C::CR && c != C::LF && c != C::NL && c != C::SP && c != C::ZW;
}

}  // namespace

LineBreaker::LineBreaker(std::string_view text) noexcept
    : begin_(reinterpret_cast<const unsigned char*>(text.data())),
      end_(begin_ + text.size()),
      pos_(begin_) {}

[[gnu::always_inline]] inline bool LineBreaker::advance(C c, std::size_t at,
                                                        BreakOpportunity& out) noexcept {
  const bool after_zwj = after_zwj_;
  after_zwj_ = c == C::ZWJ;
  if (c == C::CM || c == C::ZWJ) {
    // LB9: marks attach to the code point before; the rules never see them.
    if (started_ && attaches_marks(before_)) return false;
    c = C::AL;  // LB10
  }

  Decision decision;
  if (!started_) {
    started_ = true;
    decision = Decision::kProhibited;  // LB2
  } else if (after_zwj) {
    decision = Decision::kProhibited;  // LB8a
  } else {
    const int row =
        before_ == C::SP ? kClasses + static_cast<int>(before_spaces_) : static_cast<int>(before_);
    decision = kPairs[row][static_cast<int>(c)];
    if (decision == Decision::kAsk) {
      decision = decide({before_, before_ == C::SP ? before_spaces_ : before_, hl_before_,
                         odd_regional_, number_},
                        c);
    }
  }

  bool found = false;
  if (pending_ != 0) {
    // `c` follows the OP: the break before the OP stands unless it is NU.
    if (c != C::NU) {
      out = {pending_, false};
      found = true;
    }
    pending_ = 0;
  }
  switch (decision) {
    case Decision::kAllowed:
    case Decision::kMandatory:
      // Nothing may break right after an OP (LB14), so this never meets a
      // pending break.
      out = {at, decision == Decision::kMandatory};
      found = true;
      break;
    case Decision::kUnlessNumberFollows:
      pending_ = at;
      break;
    case Decision::kProhibited:
    case Decision::kAsk:
      break;
  }

  if (c == C::SP) {
    if (before_ != C::SP) before_spaces_ = before_;
    hl_before_ = false;
    odd_regional_ = false;
    number_ = NumberState::kNone;
  } else {
    hl_before_ = before_ == C::HL;
    odd_regional_ = c == C::RI && !(before_ == C::RI && odd_regional_);
    number_ = next_number_state(number_, c);
    before_spaces_ = c;
  }
  before_ = c;
  return found;
}

void LineBreaker::skip_letters() noexcept {
  ++pos_;
  while (pos_ < end_ && is_ascii_letter(*pos_))
    ++pos_;
  before_ = before_spaces_ = C::AL;
  hl_before_ = false;
  after_zwj_ = false;
}

bool LineBreaker::next(BreakOpportunity& out) noexcept {
  while (pos_ < end_) {
    const auto at = static_cast<std::size_t>(pos_ - begin_);
    const unsigned char byte = *pos_;
    if (byte < 0x80) {
      // Words of ASCII letters between spaces take shortcuts through the
      // rules, with the same result: no break inside the word (LB28) nor
      // before a space (LB7), a break after the spaces (LB18). None of them
      // can meet a pending break, which only ever follows an OP.
      if (started_ && before_ == C::AL && byte == ' ') {
        while (pos_ < end_ && *pos_ == ' ')
          ++pos_;
        before_spaces_ = C::AL;
        before_ = C::SP;
        hl_before_ = false;
        after_zwj_ = false;
        continue;
      }
      if (before_ == C::SP && before_spaces_ == C::AL && is_ascii_letter(byte)) {
        skip_letters();
        out = {at, false};
        return true;
      }
      ++pos_;
      if (advance(ascii_line_break_class(byte), at, out)) return true;
      if (before_ == C::AL) {
        --pos_;
        skip_letters();
      }
    } else {
      const C c = line_break_class(utf8::decode(pos_));
      // Between two ideographs every rule passes to LB31 and the state
      // stays as it is: the common case of Chinese and Japanese text.
      if (c == C::ID && before_ == C::ID && !after_zwj_) {
        out = {at, false};
        return true;
      }
      if (advance(c, at, out)) return true;
    }
  }
  if (pending_ != 0) {
    out = {pending_, false};
    pending_ = 0;
    return true;
  }
  if (done_ || begin_ == end_) return false;
  done_ = true;
  out = {static_cast<std::size_t>(end_ - begin_), true};  // LB3
  return true;
}

}  // namespace brenlow::unicode
