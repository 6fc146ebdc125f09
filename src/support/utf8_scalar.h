// measure() a sequence at a time, with the rules of utf8.h alone (and runs
// of ASCII skipped a block at a time): the path on every processor without
// a faster one, and how the AVX2 path begins and ends a text.
#pragma once

#include <cstddef>

namespace brenlow::utf8 {

std::size_t measure_scalar(const char* text) noexcept;

// From `p`, where a sequence starts in the text that starts at `begin`:
// checks the sequences that start before `until`, and returns where the
// last of them ends (at or past `until`). When the text ends or turns out
// malformed before that, returns nullptr and sets `length` to what
// measure() gives.
const unsigned char* check_until(const unsigned char* begin, const unsigned char* p,
                                 const unsigned char* until, std::size_t& length) noexcept;

// measure() of the text that starts at `begin`, of which the part before
// `p`, where a sequence starts, is known to be well-formed.
std::size_t measure_from(const unsigned char* begin, const unsigned char* p) noexcept;

}  // namespace brenlow::utf8
