// The Node.js binding's addon: wrap and wrapBytes built from the library's
// own sources, handing back where each line lies instead of the lines.
//
//   wrap(text, width, out) -> count | Float64Array | error
//   wrapBytes(data, width, out) -> count | Float64Array | error
//
// text: a string; data: a Uint8Array; width: a whole number from 0 to
// 2**32 - 1 (the binding has checked both); out: a Float64Array, which gets
// each line's start and end, out[2i] and out[2i + 1]: in UTF-16 code units of
// `text` for wrap, in bytes of `data` for wrapBytes. Returns the number of
// lines when out has room for them all, else a new Float64Array holding
// exactly the lines' places. A negative number is a refusal, for the binding
// to say why in its own words: kNul (the text holds a null character),
// kIllFormed (a lone surrogate in `text`, ill-formed UTF-8 in `data`),
// kTooManyLines (more lines than a record counts).
//
// The lines are found as spans of the UTF-8 text (lib/line_spans.h): the
// same lines the library's wrap returns, with nothing allocated per line
// and no record to read back. For wrap, the text's UTF-8 form is made once
// and each span turned into UTF-16 offsets in the same forward pass.
//
// Built like the library: no exceptions, no RTTI, nothing of the C++
// runtime, so the addon needs libc only; its N-API symbols come from the
// node executable that loads it.
#define NAPI_VERSION 8
#include <node_api.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <cpuid.h>
#include <tmmintrin.h>
#endif

#include "lib/line_spans.h"
#include "support/cpu_features.h"

namespace {

constexpr double kNul = -1;
constexpr double kIllFormed = -2;
constexpr double kTooManyLines = -3;
constexpr std::size_t kMaxLines = UINT32_MAX;

// The buffers of the last call, kept for the next one up to kKeepBytes
// each: one set for each thread that loads the addon.
constexpr std::size_t kKeepBytes = std::size_t{16} << 20;

struct Buffer {
  void* data = nullptr;
  std::size_t capacity = 0;

  // Room for `bytes`, or null when the heap refuses.
  void* reserve(std::size_t bytes) noexcept {
    if (capacity >= bytes) return data;
    std::free(data);
    data = std::malloc(bytes);
    capacity = data == nullptr ? 0 : bytes;
    return data;
  }
  // Gives back a buffer too large to keep.
  void trim() noexcept {
    if (capacity <= kKeepBytes) return;
    std::free(data);
    data = nullptr;
    capacity = 0;
  }
};

struct Scratch {
  Buffer units;  // the string's UTF-16 form
  Buffer bytes;  // the text's UTF-8 form and a NUL
};

void release_scratch(napi_env, void* data, void*) {
  auto* scratch = static_cast<Scratch*>(data);
  std::free(scratch->units.data);
  std::free(scratch->bytes.data);
  std::free(scratch);
}

// Bytes after a text that may be read, to take it 16 at a time.
constexpr std::size_t kSlack = 16;

// The UTF-16 offsets of byte offsets in well-formed UTF-8, asked for in
// order: one forward pass over the text whatever the number of offsets.
// The code units before a byte are the bytes before it that are not
// continuation bytes, plus one more for each lead of four bytes; counted
// 16 bytes at a time with SSE2, the last block masked, so the text must be
// followed by kSlack bytes that may be read.
class Utf16Offsets {
 public:
  explicit Utf16Offsets(const std::uint8_t* text) noexcept : text_(text) {}

  // The code units of text[0..offset); offset must not decrease.
  std::size_t at(std::size_t offset) noexcept {
#if defined(__SSE2__)
    const __m128i high2 = _mm_set1_epi8(static_cast<char>(0xc0));
    const __m128i continuation = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i high4 = _mm_set1_epi8(static_cast<char>(0xf0));
    const __m128i one = _mm_set1_epi8(1);
    const __m128i zero = _mm_setzero_si128();
    // Per block, one for each byte that starts a code unit: not a
    // continuation byte (the first two), or a lead of four (the second).
    auto starts = [&](__m128i x) {
      const __m128i is_follow = _mm_cmpeq_epi8(_mm_and_si128(x, high2), continuation);
      const __m128i is_four = _mm_cmpeq_epi8(_mm_and_si128(x, high4), high4);
      return _mm_add_epi8(_mm_andnot_si128(is_follow, one), _mm_and_si128(is_four, one));
    };
    if (offset - done_ >= 16) {
      // At most two a byte: 127 blocks before the lanes are summed.
      __m128i sums = zero;
      while (offset - done_ >= 16) {
        __m128i lanes = zero;
        for (int block = 0; block < 127 && offset - done_ >= 16; ++block, done_ += 16)
          lanes = _mm_add_epi8(
              lanes, starts(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text_ + done_))));
        sums = _mm_add_epi64(sums, _mm_sad_epu8(lanes, zero));
      }
      units_ += static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
                static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    }
    const std::size_t rest = offset - done_;
    if (rest == 0) return units_;
    // The first `rest` lanes of the block at done_.
    alignas(16) static constexpr std::uint8_t kMask[32] = {
        0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
        0xff, 0xff, 0xff, 0xff, 0xff, 0,    0,    0,    0,    0,    0,
        0,    0,    0,    0,    0,    0,    0,    0,    0,    0};
    const __m128i mask = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kMask + 16 - rest));
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text_ + done_));
    const __m128i sum = _mm_sad_epu8(_mm_and_si128(starts(block), mask), zero);
    return units_ + static_cast<std::size_t>(_mm_cvtsi128_si64(sum)) +
           static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sum, sum)));
#else
    for (; done_ < offset; ++done_)
      units_ += ((text_[done_] & 0xc0) != 0x80) + (text_[done_] >= 0xf0);
    return units_;
#endif
  }

 private:
  const std::uint8_t* text_;
  std::size_t done_ = 0;   // bytes counted
  std::size_t units_ = 0;  // their code units
};

// UTF-8 of units[0..count) into out, which has room for three bytes a unit
// and one more; its length, or SIZE_MAX for a lone surrogate. Little-endian
// (x86-64 and aarch64 as Node.js runs there).
std::size_t utf8_of(const char16_t* units, std::size_t count, std::uint8_t* out) noexcept {
  std::uint8_t* o = out;
  const char16_t* u = units;
  const char16_t* const end = units + count;
  while (u < end) {
    std::uint32_t c = *u;
    if (c < 0x80) {
      // Runs of ASCII eight or four units at a time: most text is mostly
      // ASCII.
#if defined(__SSE2__)
      for (; end - u >= 8; u += 8, o += 8) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u));
        const __m128i high = _mm_and_si128(eight, _mm_set1_epi16(static_cast<short>(0xff80)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xffff) break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(eight, eight));
      }
#endif
      for (std::uint64_t four; end - u >= 4; u += 4, o += 4) {
        std::memcpy(&four, u, sizeof four);
        if (four & 0xff80ff80ff80ff80u) break;
        o[0] = static_cast<std::uint8_t>(u[0]);
        o[1] = static_cast<std::uint8_t>(u[1]);
        o[2] = static_cast<std::uint8_t>(u[2]);
        o[3] = static_cast<std::uint8_t>(u[3]);
      }
      while (u < end && *u < 0x80)
        *o++ = static_cast<std::uint8_t>(*u++);
    } else if (c < 0x800) {
      // Runs of two-byte letters (Cyrillic, Greek, Hebrew, Arabic ...).
      do {
        const auto two = static_cast<std::uint16_t>((0xc0 | c >> 6) | (0x80 | (c & 0x3f)) << 8);
        std::memcpy(o, &two, sizeof two);
        o += 2;
      } while (++u < end && (c = *u) >= 0x80 && c < 0x800);
    } else if (c - 0xd800 >= 0x800) {
      // Runs of three-byte letters (CJK, Indic, Thai ...), each with one
      // store of four bytes, the last of which the next one overwrites (out
      // has a byte to spare after the text).
      do {
        const std::uint32_t three =
            (0xe0 | c >> 12) | (0x80 | ((c >> 6) & 0x3f)) << 8 | (0x80 | (c & 0x3f)) << 16;
        std::memcpy(o, &three, sizeof three);
        o += 3;
      } while (++u < end && (c = *u) >= 0x800 && c - 0xd800 >= 0x800);
    } else {
      if (c > 0xdbff || end - u < 2 || u[1] < 0xdc00 || u[1] > 0xdfff) return SIZE_MAX;
      c = 0x10000 + ((c - 0xd800) << 10) + (u[1] - 0xdc00u);
      o[0] = static_cast<std::uint8_t>(0xf0 | c >> 18);
      o[1] = static_cast<std::uint8_t>(0x80 | ((c >> 12) & 0x3f));
      o[2] = static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3f));
      o[3] = static_cast<std::uint8_t>(0x80 | (c & 0x3f));
      o += 4;
      u += 2;
    }
  }
  return static_cast<std::size_t>(o - out);
}

// The UTF-8 of one unit, or of the surrogate pair it starts, at o; false
// for a lone surrogate.
inline bool utf8_of_one(const char16_t*& u, const char16_t* end, std::uint8_t*& o) noexcept {
  std::uint32_t c = *u++;
  if (c < 0x80) {
    *o++ = static_cast<std::uint8_t>(c);
  } else if (c < 0x800) {
    o[0] = static_cast<std::uint8_t>(0xc0 | c >> 6);
    o[1] = static_cast<std::uint8_t>(0x80 | (c & 0x3f));
    o += 2;
  } else if (c - 0xd800 >= 0x800) {
    o[0] = static_cast<std::uint8_t>(0xe0 | c >> 12);
    o[1] = static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3f));
    o[2] = static_cast<std::uint8_t>(0x80 | (c & 0x3f));
    o += 3;
  } else {
    if (c > 0xdbff || u == end || *u < 0xdc00 || *u > 0xdfff) return false;
    c = 0x10000 + ((c - 0xd800) << 10) + (*u++ - 0xdc00u);
    o[0] = static_cast<std::uint8_t>(0xf0 | c >> 18);
    o[1] = static_cast<std::uint8_t>(0x80 | ((c >> 12) & 0x3f));
    o[2] = static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3f));
    o[3] = static_cast<std::uint8_t>(0x80 | (c & 0x3f));
    o += 4;
  }
  return true;
}

#if defined(__x86_64__)
// BRENLOW_TEST_KERNELS=sse2 keeps the encoder to SSE2, and the library's
// kernels to theirs, so that the tests reach the plain encoder and the SSE2
// kernels too (the library itself reads no environment: the addon asks it).
bool has_ssse3() noexcept {
  unsigned a = 0, b = 0, c = 0, d = 0;
  const char* const asked = std::getenv("BRENLOW_TEST_KERNELS");
  const bool sse2 = asked != nullptr && std::strcmp(asked, "sse2") == 0;
  if (sse2) brenlow::cpu::keep_to_sse2();
  return __get_cpuid(1, &a, &b, &c, &d) && (c & bit_SSSE3) != 0 && !sse2;
}
const bool kSsse3 = has_ssse3();

// For four code units below U+D800 or above U+DFFF, each one's bytes in a
// lane of four, the lanes of two or more bytes in bits 0-3 of the index and
// those of three in bits 4-7: which bytes to keep, in order, and how many.
struct Compress {
  alignas(16) std::uint8_t shuffle[256][16];
  std::uint8_t length[256];
};
constexpr Compress kCompress = [] {
  Compress table{};
  for (int index = 0; index < 256; ++index) {
    int n = 0;
    for (int lane = 0; lane < 4; ++lane) {
      const int bytes = 1 + (index >> lane & 1) + (index >> (lane + 4) & 1);
      for (int k = 0; k < bytes; ++k)
        table.shuffle[index][n++] = static_cast<std::uint8_t>(4 * lane + k);
    }
    table.length[index] = static_cast<std::uint8_t>(n);
    for (; n < 16; ++n)
      table.shuffle[index][n] = 0x80;
  }
  return table;
}();

// For eight code units below U+0800, each one's bytes in a lane of two, the
// lanes of two bytes in the index: which bytes to keep, in order, and how
// many.
constexpr Compress kCompressTwo = [] {
  Compress table{};
  for (int index = 0; index < 256; ++index) {
    int n = 0;
    for (int lane = 0; lane < 8; ++lane) {
      table.shuffle[index][n++] = static_cast<std::uint8_t>(2 * lane);
      if (index >> lane & 1) table.shuffle[index][n++] = static_cast<std::uint8_t>(2 * lane + 1);
    }
    table.length[index] = static_cast<std::uint8_t>(n);
    for (; n < 16; ++n)
      table.shuffle[index][n] = 0x80;
  }
  return table;
}();

// The UTF-8 of four units (in 32-bit lanes, none a surrogate) at o, as 16
// bytes of which the first ones count; their number.
__attribute__((target("ssse3"))) inline std::size_t utf8_of_four(__m128i w,
                                                                 std::uint8_t* o) noexcept {
  const __m128i low6 = _mm_set1_epi32(0x3f);
  const __m128i two = _mm_cmpgt_epi32(w, _mm_set1_epi32(0x7f));
  const __m128i three = _mm_cmpgt_epi32(w, _mm_set1_epi32(0x7ff));
  auto select = [](__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
  };
  const __m128i lead2 = _mm_or_si128(_mm_srli_epi32(w, 6), _mm_set1_epi32(0xc0));
  const __m128i lead3 = _mm_or_si128(_mm_srli_epi32(w, 12), _mm_set1_epi32(0xe0));
  const __m128i last = _mm_or_si128(_mm_and_si128(w, low6), _mm_set1_epi32(0x80));
  const __m128i middle =
      _mm_or_si128(_mm_and_si128(_mm_srli_epi32(w, 6), low6), _mm_set1_epi32(0x80));
  const __m128i first = select(three, lead3, select(two, lead2, w));
  const __m128i second = select(three, middle, last);
  const __m128i lanes =
      _mm_or_si128(_mm_or_si128(first, _mm_slli_epi32(second, 8)), _mm_slli_epi32(last, 16));
  const int index =
      _mm_movemask_ps(_mm_castsi128_ps(two)) | _mm_movemask_ps(_mm_castsi128_ps(three)) << 4;
  const __m128i order = _mm_load_si128(reinterpret_cast<const __m128i*>(kCompress.shuffle[index]));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_shuffle_epi8(lanes, order));
  return kCompress.length[index];
}

// utf8_of with SSSE3: eight units at a time, ASCII or not, but for
// surrogates (texts that mix scripts with ASCII spaces and punctuation, as
// most do, take no branch on each unit's length); out must have 16 bytes to
// spare after the text's UTF-8.
__attribute__((target("ssse3"))) std::size_t utf8_of_ssse3(const char16_t* units, std::size_t count,
                                                           std::uint8_t* out) noexcept {
  std::uint8_t* o = out;
  const char16_t* u = units;
  const char16_t* const end = units + count;
  const __m128i zero = _mm_setzero_si128();
  while (u < end) {
    if (end - u >= 8) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u));
      const __m128i high = _mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xff80)));
      if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, zero)) == 0xffff) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(v, v));
        u += 8;
        o += 8;
        continue;
      }
      const __m128i surrogate =
          _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xf800))),
                          _mm_set1_epi16(static_cast<short>(0xd800)));
      // No unit above U+07FF: v - 0x7ff saturates to 0 in every lane.
      const __m128i above = _mm_subs_epu16(v, _mm_set1_epi16(0x7ff));
      if (_mm_movemask_epi8(_mm_cmpeq_epi16(above, zero)) == 0xffff) {
        // Below U+0800: one or two bytes each, sixteen at most.
        const __m128i two = _mm_cmpgt_epi16(v, _mm_set1_epi16(0x7f));
        const __m128i lead = _mm_or_si128(_mm_srli_epi16(v, 6), _mm_set1_epi16(0xc0));
        const __m128i trail = _mm_or_si128(_mm_and_si128(v, _mm_set1_epi16(0x3f)),
                                           _mm_set1_epi16(static_cast<short>(0x80)));
        const __m128i first = _mm_or_si128(_mm_and_si128(two, lead), _mm_andnot_si128(two, v));
        const __m128i lanes = _mm_or_si128(first, _mm_slli_epi16(trail, 8));
        const int index = _mm_movemask_epi8(_mm_packs_epi16(two, zero));
        const __m128i order =
            _mm_load_si128(reinterpret_cast<const __m128i*>(kCompressTwo.shuffle[index]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_shuffle_epi8(lanes, order));
        o += kCompressTwo.length[index];
        u += 8;
        continue;
      }
      if (_mm_movemask_epi8(surrogate) == 0) {
        o += utf8_of_four(_mm_unpacklo_epi16(v, zero), o);
        o += utf8_of_four(_mm_unpackhi_epi16(v, zero), o);
        u += 8;
        continue;
      }
    }
    if (!utf8_of_one(u, end, o)) return SIZE_MAX;
  }
  return static_cast<std::size_t>(o - out);
}
#endif

// The lines' places: into the caller's array while it has room, then into
// a block from the heap that grows.
class Places {
 public:
  Places(double* out, std::size_t room) noexcept : at_(out), room_(room) {}
  Places(const Places&) = delete;
  Places& operator=(const Places&) = delete;
  ~Places() { std::free(heap_); }

  void put(std::size_t start, std::size_t end) noexcept {
    if (lines_ == kMaxLines) {
      too_many_ = true;
      return;
    }
    if (room_ - used_ < 2 && !grow()) return;
    at_[used_] = static_cast<double>(start);
    at_[used_ + 1] = static_cast<double>(end);
    used_ += 2;
    ++lines_;
  }

  bool failed() const noexcept { return failed_; }
  bool too_many() const noexcept { return too_many_; }
  std::size_t lines() const noexcept { return lines_; }
  // Where they are, when not in the caller's array.
  const double* heap() const noexcept { return heap_; }

 private:
  bool grow() noexcept {
    if (failed_) return false;
    const std::size_t room = room_ < 512 ? 1024 : 2 * room_;
    auto* block = static_cast<double*>(std::realloc(heap_, room * sizeof(double)));
    if (block == nullptr) {
      failed_ = true;
      return false;
    }
    if (heap_ == nullptr) std::memcpy(block, at_, used_ * sizeof(double));
    heap_ = at_ = block;
    room_ = room;
    return true;
  }

  double* at_;
  std::size_t room_;
  std::size_t used_ = 0;
  std::size_t lines_ = 0;
  double* heap_ = nullptr;
  bool failed_ = false;
  bool too_many_ = false;
};

napi_value fail(napi_env env, const char* message) {
  napi_throw_error(env, nullptr, message);
  return nullptr;
}

napi_value number(napi_env env, double value) {
  napi_value result;
  return napi_create_double(env, value, &result) == napi_ok ? result : nullptr;
}

// The call's three arguments: the text or data, the width and the output.
struct Call {
  napi_value argv[3];
  std::uint32_t width = 0;
  double* out = nullptr;
  std::size_t room = 0;  // numbers out holds
  Scratch* scratch = nullptr;
};

bool read_call(napi_env env, napi_callback_info info, Call& call) {
  std::size_t argc = 3;
  double width = -1;
  napi_typedarray_type type;
  void* data = nullptr;
  if (napi_get_cb_info(env, info, &argc, call.argv, nullptr, nullptr) != napi_ok || argc != 3 ||
      napi_get_value_double(env, call.argv[1], &width) != napi_ok || !(width >= 0) ||
      width > UINT32_MAX ||
      napi_get_typedarray_info(env, call.argv[2], &type, &call.room, &data, nullptr, nullptr) !=
          napi_ok ||
      type != napi_float64_array ||
      napi_get_instance_data(env, reinterpret_cast<void**>(&call.scratch)) != napi_ok ||
      call.scratch == nullptr) {
    fail(env, "brenlow_lines: takes a text, a width from 0 to 2**32 - 1 and a Float64Array");
    return false;
  }
  call.width = static_cast<std::uint32_t>(width);
  call.out = static_cast<double*>(data);
  return true;
}

// What the call returns once the lines are placed.
napi_value placed(napi_env env, const Places& places) {
  if (places.failed()) return fail(env, "brenlow_lines: out of memory");
  if (places.too_many()) return number(env, kTooManyLines);
  const std::size_t count = places.lines();
  if (places.heap() == nullptr) return number(env, static_cast<double>(count));
  napi_value buffer;
  napi_value array;
  void* data = nullptr;
  if (napi_create_arraybuffer(env, 2 * count * sizeof(double), &data, &buffer) != napi_ok ||
      napi_create_typedarray(env, napi_float64_array, 2 * count, buffer, 0, &array) != napi_ok)
    return nullptr;
  std::memcpy(data, places.heap(), 2 * count * sizeof(double));
  return array;
}

napi_value wrap(napi_env env, napi_callback_info info) {
  Call call;
  if (!read_call(env, info, call)) return nullptr;
  std::size_t count = 0;
  if (napi_get_value_string_utf16(env, call.argv[0], nullptr, 0, &count) != napi_ok)
    return fail(env, "brenlow_lines: the text must be a string");
  Scratch& scratch = *call.scratch;
  auto* units = static_cast<char16_t*>(scratch.units.reserve((count + 1) * sizeof(char16_t)));
  // At most three bytes a code unit, the NUL and the slack.
  auto* bytes = static_cast<std::uint8_t*>(scratch.bytes.reserve(3 * count + 1 + kSlack));
  if (units == nullptr || bytes == nullptr) return fail(env, "brenlow_lines: out of memory");
  std::size_t copied = 0;
  if (napi_get_value_string_utf16(env, call.argv[0], units, count + 1, &copied) != napi_ok ||
      copied != count)
    return fail(env, "brenlow_lines: the text could not be read");
#if defined(__x86_64__)
  const std::size_t length =
      kSsse3 ? utf8_of_ssse3(units, count, bytes) : utf8_of(units, count, bytes);
#else
  const std::size_t length = utf8_of(units, count, bytes);
#endif
  scratch.units.trim();
  napi_value result;
  if (length == SIZE_MAX) {
    // The binding looks for a null character first, which it reports
    // before a lone surrogate.
    result = number(env, kIllFormed);
  } else if (std::memchr(bytes, 0, length) != nullptr) {
    result = number(env, kNul);
  } else {
    std::memset(bytes + length, 0, 1 + kSlack);
    Places places(call.out, call.room);
    const auto* text = reinterpret_cast<const char*>(bytes);
    const std::string_view view(text, length);
    if (length == count) {
      // ASCII: code units are bytes.
      brenlow::for_each_line_span_of_well_formed(
          view, call.width,
          [&](std::size_t offset, std::size_t size) { places.put(offset, offset + size); });
    } else {
      Utf16Offsets units_before(bytes);
      brenlow::for_each_line_span_of_well_formed(
          view, call.width, [&](std::size_t offset, std::size_t size) {
            const std::size_t start = units_before.at(offset);
            places.put(start, units_before.at(offset + size));
          });
    }
    result = placed(env, places);
  }
  scratch.bytes.trim();
  return result;
}

napi_value wrap_bytes(napi_env env, napi_callback_info info) {
  Call call;
  if (!read_call(env, info, call)) return nullptr;
  napi_typedarray_type type;
  std::size_t size = 0;
  void* data = nullptr;
  if (napi_get_typedarray_info(env, call.argv[0], &type, &size, &data, nullptr, nullptr) !=
          napi_ok ||
      type != napi_uint8_array)
    return fail(env, "brenlow_lines: the data must be a Uint8Array");
  // A copy with its NUL: the library reads up to one, and the data's memory
  // may be shared with another thread that writes it meanwhile.
  Scratch& scratch = *call.scratch;
  auto* bytes = static_cast<char*>(scratch.bytes.reserve(size + 1));
  if (bytes == nullptr) return fail(env, "brenlow_lines: out of memory");
  if (size != 0) std::memcpy(bytes, data, size);
  bytes[size] = 0;
  // One pass checks the bytes and finds a NUL among them: the check stops
  // at the first NUL, or at the first ill-formed byte, which may lie before
  // one (a NUL is reported first).
  const std::size_t length = brenlow::utf8::measure(bytes);
  napi_value result;
  if (length == brenlow::utf8::kMalformed) {
    result = number(env, std::memchr(bytes, 0, size) != nullptr ? kNul : kIllFormed);
  } else if (length != size) {
    result = number(env, kNul);
  } else {
    Places places(call.out, call.room);
    brenlow::for_each_line_span_of_well_formed(
        std::string_view(bytes, size), call.width,
        [&](std::size_t offset, std::size_t line) { places.put(offset, offset + line); });
    result = placed(env, places);
  }
  scratch.bytes.trim();
  return result;
}

}  // namespace

NAPI_MODULE_INIT() {
  auto* scratch = static_cast<Scratch*>(std::calloc(1, sizeof(Scratch)));
  if (scratch == nullptr ||
      napi_set_instance_data(env, scratch, release_scratch, nullptr) != napi_ok) {
    std::free(scratch);
    napi_throw_error(env, nullptr, "brenlow_lines: out of memory");
    return nullptr;
  }
  static const struct {
    const char* name;
    napi_callback function;
  } exported[] = {{"wrap", wrap}, {"wrapBytes", wrap_bytes}};
  for (const auto& entry : exported) {
    napi_value function;
    if (napi_create_function(env, entry.name, NAPI_AUTO_LENGTH, entry.function, nullptr,
                             &function) != napi_ok ||
        napi_set_named_property(env, exports, entry.name, function) != napi_ok)
      return nullptr;
  }
  return exports;
}
