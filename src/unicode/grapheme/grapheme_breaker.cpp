#include "unicode/grapheme/grapheme_breaker.h"

#include "support/utf8.h"
#include "unicode/grapheme/fast/ascii_pairs.h"
#include "unicode/grapheme/fast/pair_table.h"
#include "unicode/grapheme/pair_rule.h"

namespace brenlow::unicode {

namespace {

using G = GraphemeClass;
using grapheme_fast::keeps_before_ascii;
using grapheme_fast::pair_of;

}  // namespace

GraphemeBreaker::GraphemeBreaker(std::string_view text) noexcept
    : begin_(reinterpret_cast<const unsigned char*>(text.data())),
      end_(begin_ + text.size()),
      pos_(begin_) {}

std::size_t GraphemeBreaker::next() noexcept {
  if (pos_ == end_) return 0;
  const unsigned char* p = pos_;
  G before = grapheme_class(utf8::decode(p));
  // GB11: how far the cluster has matched ExtPict Extend* ZWJ.
  enum {
    kNone,
    kPictographic,
    kPictographicZwj
  } emoji = before == G::Extended_Pictographic ? kPictographic : kNone;
  // GB12/GB13: a regional indicator pair is already complete.
  bool regional_pair_open = before == G::Regional_Indicator;
  while (p < end_) {
    const unsigned char byte = *p;
    // Before ASCII the byte settles it, without a lookup.
    if (byte < 0x80 && !keeps_before_ascii(before, byte)) break;
    const unsigned char* q = p;
    const G after = grapheme_class(utf8::decode(q));
    switch (pair_of(before, after)) {
      case Pair::kBreak:
        pos_ = p;
        return static_cast<std::size_t>(p - begin_);
      case Pair::kKeep:
        break;
      case Pair::kPictographicZwj:
        if (emoji != kPictographicZwj) {
          pos_ = p;
          return static_cast<std::size_t>(p - begin_);
        }
        break;
      case Pair::kRegionalPair:
        if (!regional_pair_open) {
          pos_ = p;
          return static_cast<std::size_t>(p - begin_);
        }
        regional_pair_open = false;
        before = after;
        p = q;
        continue;
    }
    if (after == G::Extended_Pictographic) {
      emoji = kPictographic;
    } else if (after == G::ZWJ && emoji == kPictographic) {
      emoji = kPictographicZwj;
    } else if (!(after == G::Extend && emoji == kPictographic)) {
      emoji = kNone;
    }
    // An RI reached here starts a run (RI after RI is a pair rule above).
    regional_pair_open = after == G::Regional_Indicator;
    before = after;
    p = q;
  }
  pos_ = p;
  return static_cast<std::size_t>(p - begin_);
}

}  // namespace brenlow::unicode
