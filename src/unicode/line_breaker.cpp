// Placeholder: breaks after spaces only, until the full rule set lands.
#include "unicode/line_breaker.h"

namespace brenlow::unicode {

LineBreaker::LineBreaker(std::string_view text) noexcept
    : begin_(reinterpret_cast<const unsigned char*>(text.data())),
      end_(begin_ + text.size()),
      pos_(begin_) {}

bool LineBreaker::next(BreakOpportunity& out) noexcept {
  if (pos_ == end_) return false;
  while (pos_ < end_) {
    const bool space = *pos_ == ' ';
    ++pos_;
    if (space && (pos_ == end_ || *pos_ != ' ')) break;
  }
  out = {static_cast<std::size_t>(pos_ - begin_), pos_ == end_};
  return true;
}

}  // namespace brenlow::unicode
