#include "unicode/grapheme/grapheme_breaker.h"

#include "support/utf8.h"

namespace brenlow::unicode {

namespace {

using G = GraphemeClass;

bool is_control(G c) noexcept {
  return c == G::Control || c == G::CR || c == G::LF;
}

// The rules that look only at the two code points around the position
// (GB3-GB9b); GB11 and GB12/GB13 need the state kept by the caller.
enum class Pair : unsigned char { kBreak, kKeep, kPictographicZwj, kRegionalPair };

Pair pair_rule(G before, G after) noexcept {
  if (before == G::CR && after == G::LF) return Pair::kKeep;         // GB3
  if (is_control(before) || is_control(after)) return Pair::kBreak;  // GB4, GB5
  switch (before) {                                                  // GB6-GB8
    case G::L:
      if (after == G::L || after == G::V || after == G::LV || after == G::LVT) return Pair::kKeep;
      break;
    case G::LV:
    case G::V:
      if (after == G::V || after == G::T) return Pair::kKeep;
      break;
    case G::LVT:
    case G::T:
      if (after == G::T) return Pair::kKeep;
      break;
    default:
      break;
  }
  if (after == G::Extend || after == G::ZWJ || after == G::SpacingMark)
    return Pair::kKeep;                          // GB9, GB9a
  if (before == G::Prepend) return Pair::kKeep;  // GB9b
  if (before == G::ZWJ && after == G::Extended_Pictographic) return Pair::kPictographicZwj;  // GB11
  if (before == G::Regional_Indicator && after == G::Regional_Indicator) {
    return Pair::kRegionalPair;  // GB12, GB13
  }
  return Pair::kBreak;  // GB999
}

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
    if (byte < 0x80) {
      // An ASCII code point is Control, CR, LF or Other: only CR LF and a
      // Prepend before a non-control keep it in the cluster.
      const bool keep = (before == G::CR && byte == '\n') ||
                        (before == G::Prepend && byte >= 0x20 && byte != 0x7F);
      if (!keep) break;
    }
    const unsigned char* q = p;
    const G after = grapheme_class(utf8::decode(q));
    switch (pair_rule(before, after)) {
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
