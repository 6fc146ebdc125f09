#include "unicode/line_break/line_breaker.h"

#include <array>
#include <bit>
#include <cstring>

#include "support/utf8.h"
#include "unicode/line_break/ascii_automaton.h"
#include "unicode/line_break/fast/prose_chunks.h"
#include "unicode/line_break/fast/prose_classify_sse2.h"
#include "unicode/line_break/step.h"
#if defined(BRENLOW_PROSE_AVX2)
#include "unicode/line_break/fast/prose_chunks_avx2.h"
#endif

namespace brenlow::unicode {

namespace {

using namespace line_break;

constexpr bool is_ascii_letter(unsigned char byte) {
  return static_cast<unsigned char>((byte | 0x20) - 'a') < 26;
}

// The word-at-a-time scans below load eight bytes into a word and take the
// first byte of interest as the lowest one, which it is only where the
// first byte in memory is the least significant.
static_assert(std::endian::native == std::endian::little,
              "skip_ascii_letters and not_prose_at need a little-endian processor");

// The first byte from `p` that is not an ASCII letter, eight at a time.
inline const unsigned char* skip_ascii_letters(const unsigned char* p,
                                               const unsigned char* end) noexcept {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHigh = 0x8080808080808080u;
  while (end - p >= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    // Fold case, then test each byte's low seven bits for 'a'..'z' by
    // carrying into bit 7, which no byte overflows; a byte that has bit 7
    // set is no letter.
    const std::uint64_t low = (word | 0x20 * kOnes) & ~kHigh;
    const std::uint64_t at_least_a = low + (0x80 - 'a') * kOnes;
    const std::uint64_t above_z = low + (0x80 - 'z' - 1) * kOnes;
    const std::uint64_t others = ~(at_least_a & ~above_z & ~word) & kHigh;
    if (others != 0) return p + __builtin_ctzll(others) / 8;  // little-endian
    p += 8;
  }
  while (p < end && is_ascii_letter(*p))
    ++p;
  return p;
}

// The classes of the runs of CJK text: ideographs and kana (ID, NS), Hangul
// syllables (H2, H3), and the quotation marks, wide brackets and closing
// punctuation between them.
constexpr std::uint64_t kCjkRunClasses = [] {
  std::uint64_t classes = 0;
  for (const C c : {C::ID, C::NS, C::H2, C::H3, C::QU, C::CL, C::CP_WIDE, C::OP_WIDE, C::EX})
    classes |= std::uint64_t{1} << static_cast<int>(c);
  return classes;
}();
static_assert(kClasses <= 64);

constexpr bool in_cjk_run(C c) {
  return (kCjkRunClasses >> static_cast<int>(c) & 1) != 0;
}

// A state that the class before describes alone, as after a code point of
// one of those classes with no number going on.
constexpr bool is_plain(const LineBreakState& s) {
  return s.started && !s.after_zwj && !s.held && !s.hl_before && !s.odd_regional &&
         s.number == next_number_state(NumberState::kNone, s.before);
}

// Between two code points of the CJK runs the pair table decides alone, and
// the state after them is plain again: what step() finds, for every pair.
constexpr bool cjk_runs_agree_with_step() {
  for (int a = 0; a < kClasses; ++a) {
    for (int b = 0; b < kClasses; ++b) {
      const C before = static_cast<C>(a);
      const C after = static_cast<C>(b);
      if (!in_cjk_run(before) || !in_cjk_run(after)) continue;
      const Decision decision = kPairs[a][b];
      if (decision != Decision::kAllowed && decision != Decision::kProhibited) return false;
      LineBreakState s;
      s.started = true;
      s.before = s.before_spaces = before;
      s.number = next_number_state(NumberState::kNone, before);
      const Step result = step(s, after);
      if (result != (decision == Decision::kAllowed ? Step::kAllowed : Step::kNone)) return false;
      if (!is_plain(s) || s.before != after || s.before_spaces != after) return false;
    }
  }
  return true;
}

static_assert(cjk_runs_agree_with_step());

// The three-byte sequence at `p` encodes U+4E00..U+9FFF, the CJK Unified
// Ideographs, every one of them class ID.
inline bool is_common_ideograph(const unsigned char* p) noexcept {
  return (p[0] >= 0xE5 && p[0] <= 0xE9) || (p[0] == 0xE4 && p[1] >= 0xB8);
}

// The class of the well-formed three-byte sequence at `p`, the common
// ideographs without a lookup.
inline C three_byte_class(const unsigned char* p) noexcept {
  return is_common_ideograph(p) ? C::ID : line_break_class(utf8::three_byte_value(p));
}

// How the prose chunks see the automaton. They start only from states whose
// code point before is prose; states that carry a bit (HL before a hyphen,
// an odd RI, a number going on) are left out.
using prose::Tables;

constexpr Tables::Start prose_start(C before) {
  switch (before) {
    case C::AL:
    case C::QU:
      return {true, 0};
    case C::HY:
    case C::EX:
    case C::SY:
      return {true, static_cast<std::uint8_t>(prose::kAfterHyphen)};
    case C::IS:
    case C::CP:
    case C::PO:
      return {true, static_cast<std::uint8_t>(prose::kAfterClose)};
    case C::LF:
      return {true, static_cast<std::uint8_t>(prose::kAfterLineFeed)};
    default:
      return {};
  }
}

constexpr Tables make_prose_tables() {
  Tables tables;
  for (int state = 0; state < kAsciiStates; ++state) {
    const LineBreakState& s = kAscii.states[state];
    tables.space[state] = kAscii.next[256 * state + ' '] & kRowMask;
    if (state % 2 != 0) continue;
    if (s.before == C::SP) {
      if (prose_start(s.before_spaces).allowed) {
        tables.start[state] = {true, static_cast<std::uint8_t>(prose::kAfterSpace)};
      }
    } else {
      tables.start[state] = prose_start(s.before);
    }
  }
  for (int byte = 0; byte < 256; ++byte) {
    // The last byte of a curly quote ends a QU, like '"'.
    const bool curly = byte == 0x98 || byte == 0x99 || byte == 0x9C || byte == 0x9D;
    if (byte >= 0x80 && !curly) continue;
    tables.after[byte] = kAscii.next[kLetterRow + (curly ? '"' : byte)] & kRowMask;
    tables.after_then_space[byte] = kAscii.next[tables.after[byte] + ' '] & kRowMask;
  }
  return tables;
}

constexpr Tables kProse = make_prose_tables();

constexpr prose::After after_of(std::uint8_t bits) {
  for (const prose::After after : {prose::After::kSpace, prose::After::kHyphen,
                                   prose::After::kClose, prose::After::kLineFeed}) {
    if (bits == prose::after_bit(after)) return after;
  }
  return prose::After::kNothing;
}

// The chunks give what the automaton gives: from every state they start
// from, each prose byte breaks as prose::breaks() says and leads to a state
// they start from again, with what the byte allows after it, and to the row
// that kProse names (spaces after spaces change nothing).
constexpr bool prose_agrees_with_automaton() {
  static_assert(prose::kAutomatonStates == kAsciiStates);
  for (int state = 0; state < kAsciiStates; ++state) {
    const Tables::Start& from = kProse.start[state];
    if (!from.allowed) continue;
    for (int byte = 0; byte < 128; ++byte) {
      const prose::Kind kind = prose::kind(static_cast<unsigned char>(byte));
      if (!kind.prose) continue;
      const Transition transition = kAscii.next[256 * state + byte];
      if (transition == kLeave) return false;
      if (((transition & kStop) != 0) != prose::breaks(after_of(from.after), kind.before)) {
        return false;
      }
      const Transition row = transition & kRowMask;
      const Tables::Start& to = kProse.start[row / 256];
      if (!to.allowed) return false;
      if (byte == ' ') {
        if (to.after != prose::kAfterSpace) return false;
        if (kAscii.states[state].before == C::SP && row != static_cast<Transition>(256 * state)) {
          return false;
        }
      } else if (to.after != prose::after_bit(kind.after) || row != kProse.after[byte]) {
        return false;
      }
    }
  }
  return true;
}

static_assert(prose_agrees_with_automaton());

// The plain state after a code point of class `c`.
constexpr LineBreakState plain_state(C c) {
  LineBreakState s;
  s.started = true;
  s.before = s.before_spaces = c;
  s.number = next_number_state(NumberState::kNone, c);
  return s;
}

// The plain states of the CJK runs are automaton states of their own, so a
// run that ends in ASCII hands the automaton its row directly.
constexpr bool cjk_rows_are_plain() {
  for (int c = 0; c < kClasses; ++c) {
    const LineBreakState s = plain_state(static_cast<C>(c));
    if (in_cjk_run(static_cast<C>(c)) && (!is_plain(s) || automaton_state(s) != 2 * c)) {
      return false;
    }
  }
  return true;
}

static_assert(cjk_rows_are_plain());

// What step() finds for a code point of the CJK runs after each state of
// the automaton, when it leaves the state plain: no break, or a break.
enum class CjkEntry : std::uint8_t { kAsk, kNoBreak, kBreak };

using CjkEntries = std::array<std::array<CjkEntry, kClasses>, kAsciiStates>;

constexpr CjkEntries make_cjk_entries() {
  CjkEntries entries{};
  for (int state = 0; state < kAsciiStates; ++state) {
    for (int c = 0; c < kClasses; ++c) {
      const C k = static_cast<C>(c);
      if (!in_cjk_run(k)) continue;
      LineBreakState s = kAscii.states[state];
      const Step result = step(s, k);
      if (!is_plain(s) || s.before != k || s.before_spaces != k) continue;
      if (result == Step::kNone) entries[state][c] = CjkEntry::kNoBreak;
      if (result == Step::kAllowed) entries[state][c] = CjkEntry::kBreak;
    }
  }
  return entries;
}

constexpr CjkEntries kCjkEntries = make_cjk_entries();

// The cheap test before the chunks, which keeps the short runs of ASCII in
// other scripts' text away from them: null when the eight bytes from `p`
// are ASCII but for what may be a curly quote, else the first byte from
// 0x80, which the chunks need not try again before.
inline const unsigned char* not_prose_at(const unsigned char* p) noexcept {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  const std::uint64_t high = word & 0x8080808080808080u;
  if (high == 0) return nullptr;
  const unsigned char* const first = p + __builtin_ctzll(high) / 8;  // little-endian
  return *first == 0xE2 ? nullptr : first;
}

#if defined(__SSE2__)
// Takes the prose chunks as far as they go from `p` (at least one SSE2
// chunk remains), with AVX2 when the processor has it and a whole AVX2
// chunk remains.
inline prose::Run skip_prose([[maybe_unused]] bool avx2, const unsigned char* p,
                             const unsigned char* end, const unsigned char* stop, Transition& row,
                             const unsigned char*& noted,
                             const unsigned char*& scalar_until) noexcept {
  if (const unsigned char* const high = not_prose_at(p); high != nullptr) {
    scalar_until = high + 1;
    return {p, nullptr, false};
  }
#if defined(BRENLOW_PROSE_AVX2)
  if (avx2 && end - p >= prose::kAvx2Width) {
    return prose::skip_avx2(p, end, stop, row, noted, scalar_until, kProse);
  }
#endif
  return prose::Chunks<prose::Sse2Classifier>::skip(p, end, stop, row, noted, scalar_until, kProse);
}
#endif

}  // namespace

LineBreaker::LineBreaker(std::string_view text) noexcept
    : begin_(reinterpret_cast<const unsigned char*>(text.data())),
      end_(begin_ + text.size()),
      pos_(begin_) {
#if defined(BRENLOW_PROSE_AVX2)
  __builtin_cpu_init();  // idempotent; makes the answer safe even before constructors run
  avx2_ = __builtin_cpu_supports("avx2");
#endif
}

bool LineBreaker::next(BreakOpportunity& out) noexcept {
  std::size_t ignored;
  return next_beyond(0, ignored, out);
}

bool LineBreaker::next_beyond(std::size_t limit, std::size_t& last,
                              BreakOpportunity& out) noexcept {
  // Opportunities up to `limit` are only noted, so that a caller looking for
  // the last one that fits is not called back for each.
  const auto found = [&](std::size_t offset, bool mandatory) {
    if (offset <= limit) {
      last = offset;
      return false;
    }
    out = {offset, mandatory};
    return true;
  };
  while (pos_ < end_) {
    if (*pos_ < 0x80 && (in_automaton_ || in_automaton(state_))) {
      // Through the automaton while the text is ASCII and nothing is found
      // beyond the limit.
      Transition row =
          in_automaton_ ? automaton_row_ : static_cast<Transition>(256 * automaton_state(state_));
      // Locals, so that the loop keeps everything in registers.
      const Transition* const table = kAscii.next;
      const unsigned char* const end = end_;
      const unsigned char* const stop = limit < static_cast<std::size_t>(end - begin_)
                                            ? begin_ + limit + 1
                                            : end;  // the first byte beyond the limit
      const unsigned char* p = pos_;
      const unsigned char* noted = nullptr;
#if defined(__SSE2__)
      const unsigned char* scalar_until = p;  // the prose chunks are not tried before it
#endif
      // A break found beyond the limit, before the code point that ends at
      // `resume`.
      const unsigned char* beyond = nullptr;
      const unsigned char* resume = nullptr;
      bool mandatory = false;
      while (p < end) {
#if defined(__SSE2__)
        if (p >= scalar_until && end - p >= prose::Sse2Classifier::kWidth &&
            kProse.start[row / 256].allowed) {
          const prose::Run run = skip_prose(avx2_, p, end, stop, row, noted, scalar_until);
          if (run.beyond != nullptr) {
            beyond = run.beyond;
            resume = run.next;
            mandatory = run.mandatory;
            break;
          }
          if (run.next != p) {
            p = run.next;
            continue;
          }
        }
#endif
        // Inside a word of ASCII letters nothing breaks (LB28) and nothing
        // changes; testing the bytes, not the table, keeps this quick.
        if (row == kLetterRow && is_ascii_letter(*p)) {
          p = skip_ascii_letters(p + 1, end);
          continue;
        }
        Transition transition = table[row + *p];
        if (transition & kStop) {
          if (transition == kLeave) break;
          if (p >= stop) {
            beyond = p;
            resume = p + 1;
            mandatory = static_cast<Step>((transition & ~kStop) >> kStepShift) == Step::kMandatory;
            row = transition & kRowMask;
            break;
          }
          noted = p;
          transition &= kRowMask;
        }
        row = transition;
        ++p;
      }
      if (noted != nullptr) last = static_cast<std::size_t>(noted - begin_);
      if (beyond != nullptr) {
        // state_ stays behind until the automaton is left.
        in_automaton_ = true;
        automaton_row_ = row;
        pos_ = resume;
        out = {static_cast<std::size_t>(beyond - begin_), mandatory};
        return true;
      }
      if (utf8::is_three_bytes(p, end_)) {
        // Leaving for a code point that opens a run of CJK text, whose step
        // from here is known.
        const C k = three_byte_class(p);
        const CjkEntry entry =
            in_cjk_run(k) ? kCjkEntries[row / 256][static_cast<int>(k)] : CjkEntry::kAsk;
        if (entry != CjkEntry::kAsk) {
          state_ = plain_state(k);
          in_automaton_ = false;
          pos_ = p + 3;
          const auto at = static_cast<std::size_t>(p - begin_);
          if (entry == CjkEntry::kBreak && found(at, false)) return true;
          continue;
        }
      }
      state_ = kAscii.states[row / 256];
      in_automaton_ = false;
      pos_ = p;
      if (p == end_) break;
    } else if (in_automaton_) {
      state_ = kAscii.states[automaton_row_ / 256];
      in_automaton_ = false;
    }
    if (*pos_ >= 0x80 && in_cjk_run(state_.before) && is_plain(state_)) {
      // Runs of ideographs, kana and Hangul syllables with the punctuation
      // between them, the bulk of Chinese, Japanese and Korean text: the
      // pair table decides each position alone, and only `before` (and the
      // number state) changes. The code point that ends the run is left to
      // the general path below.
      C run = state_.before;
      const unsigned char* p = pos_;
      const unsigned char* const end = end_;
      std::size_t noted = last;  // a local, so that it stays in a register
      bool beyond = false;
      while (end - p >= 3 && (p[1] & 0xC0u) == 0x80u && (p[2] & 0xC0u) == 0x80u) {
        // Most of a run is common ideographs, whose lead byte needs no more
        // checks than this.
        C k = C::ID;
        if (!is_common_ideograph(p)) {
          // The continuation bytes are checked; the lead must be E1..EF,
          // and ED only below the surrogates.
          if ((p[0] & 0xF0u) != 0xE0u || p[0] == 0xE0 || (p[0] == 0xED && p[1] >= 0xA0)) break;
          k = line_break_class(utf8::three_byte_value(p));
          if (!in_cjk_run(k)) break;
        }
        const auto at = static_cast<std::size_t>(p - begin_);
        const bool allowed =
            kPairs[static_cast<int>(run)][static_cast<int>(k)] == Decision::kAllowed;
        p += 3;
        run = k;
        // One branch, seldom taken; the rest without branches, as breaks
        // come and go unpredictably in kana.
        if (allowed & (at > limit)) {
          out = {at, false};
          beyond = true;
          break;
        }
        noted = allowed ? at : noted;
      }
      last = noted;
      pos_ = p;
      state_.before = state_.before_spaces = run;
      state_.number = next_number_state(NumberState::kNone, run);
      if (beyond) return true;
      if (pos_ == end_) continue;
      if (*pos_ < 0x80) {
        in_automaton_ = true;
        automaton_row_ = 256 * 2 * static_cast<Transition>(run);
        continue;
      }
    }
    if (*pos_ >= 0x80 && state_.before == C::AL && state_.started && !state_.after_zwj) {
      // Words of letters and marks in two bytes (Cyrillic, Greek, Arabic,
      // Hebrew, accented Latin) or three (Devanagari, Thai and the other
      // scripts of India and South-East Asia): nothing breaks and nothing
      // changes (LB28, LB9) until some other class comes, which the general
      // path below takes.
      const unsigned char* p = pos_;
      for (;;) {
        char32_t cp;
        const unsigned char* next;
        if (utf8::is_two_bytes(p, end_)) {
          cp = utf8::two_byte_value(p);
          next = p + 2;
        } else if (utf8::is_three_bytes(p, end_)) {
          cp = utf8::three_byte_value(p);
          next = p + 3;
        } else {
          break;
        }
        const C k = line_break_class(cp);
        if (k != C::AL && k != C::CM) break;
        p = next;
      }
      pos_ = p;
      if (pos_ == end_ || *pos_ < 0x80) continue;
    }
    const auto at = static_cast<std::size_t>(pos_ - begin_);
    C c;
    if (*pos_ < 0x80) {
      c = kAsciiLineBreakClasses[*pos_++];
    } else {
      char32_t cp = 0x4E00;  // stands for any of the common ideographs
      if (utf8::is_three_bytes(pos_, end_) && is_common_ideograph(pos_)) {
        pos_ += 3;
      } else if (utf8::is_two_bytes(pos_, end_)) {
        // Cyrillic, Greek, Arabic, Hebrew, Latin with accents.
        cp = utf8::two_byte_value(pos_);
        pos_ += 2;
      } else if (!utf8::decode_multibyte(pos_, end_, cp)) {
        malformed_ = true;
        done_ = true;
        pos_ = end_;
        return false;
      }
      c = line_break_class(cp);
      // Inside a word of letters or with a mark attached nothing breaks
      // and nothing changes (LB28, LB9): what step() would find, sooner.
      if (state_.before == C::AL && state_.started && !state_.after_zwj &&
          (c == C::AL || c == C::CM)) {
        continue;
      }
    }
    switch (step(state_, c)) {
      case Step::kNone:
        break;
      case Step::kAllowed:
        if (found(at, false)) return true;
        break;
      case Step::kMandatory:
        if (found(at, true)) return true;
        break;
      case Step::kHold:
        held_at_ = at;
        break;
      case Step::kRelease:
        if (found(held_at_, false)) return true;
        break;
    }
  }
  // The automaton never holds a break, so state_ is current when one waits.
  if (!in_automaton_ && state_.held) {
    state_.held = false;
    if (found(held_at_, false)) return true;
  }
  if (done_ || begin_ == end_) return false;
  done_ = true;
  return found(static_cast<std::size_t>(end_ - begin_), true);  // LB3
}

}  // namespace brenlow::unicode
