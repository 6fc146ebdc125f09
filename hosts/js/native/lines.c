/* The Node.js binding's two passes over a text that JavaScript makes slowly:
 * its UTF-8 form, and where the lines of a WrappedLines record lie in it, so
 * that the binding can slice its own string or bytes instead of decoding
 * every line.
 *
 *   encode(text, out) -> length
 *
 * text: a string; out: a Uint8Array of at least 3 * text.length + 1 bytes,
 * which gets the text's UTF-8 form and a NUL after it. Returns its length in
 * bytes, or -1 when the text holds a null character or a lone surrogate
 * (which has no UTF-8 form), for the binding to say which.
 *
 * Where the lines lie: Every line the library returns is a contiguous,
 * unchanged piece of its text, and the lines come in order; only white space
 * lies between them. So each line is looked for from the end of the one
 * before, skipping white space until its bytes match; an empty line has no
 * place and keeps the position.
 *
 *   locate(record, text, length, out, utf16) -> count
 *
 * record: the record's address (a BigInt, as koffi hands pointers over);
 * text: a Uint8Array whose first `length` bytes are the text; out: a
 * Float64Array, which gets each line's start and end, counted in UTF-16 code
 * units when utf16 is true, else in bytes. Returns the number of lines, or
 * minus that number, having read no line, when out holds fewer than two
 * slots a line.
 * Throws when a line is not where it must be: the record does not belong
 * to the text.
 *
 * Reads the record only; the library is called and released through koffi. */
#define NAPI_VERSION 8
#include <node_api.h>
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "brenlow_native_tools.h"

/* The code point at s (well-formed UTF-8, which the library has checked),
 * and its length in *length. */
static uint32_t code_point(const uint8_t* s, size_t* length) {
  uint8_t lead = s[0];
  if (lead < 0x80) {
    *length = 1;
    return lead;
  }
  if (lead < 0xe0) {
    *length = 2;
    return ((uint32_t)(lead & 0x1f) << 6) | (s[1] & 0x3f);
  }
  if (lead < 0xf0) {
    *length = 3;
    return ((uint32_t)(lead & 0x0f) << 12) | ((uint32_t)(s[1] & 0x3f) << 6) | (s[2] & 0x3f);
  }
  *length = 4;
  return ((uint32_t)(lead & 0x07) << 18) | ((uint32_t)(s[1] & 0x3f) << 12) |
         ((uint32_t)(s[2] & 0x3f) << 6) | (s[3] & 0x3f);
}

/* Unicode 13.0 White_Space. */
static bool white_space(uint32_t c) {
  return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f ||
         c == 0x3000;
}

/* UTF-16 code units of the bytes s[0..n): one for each byte that is not a
 * continuation byte, two for a four-byte sequence; 16 bytes at a time with
 * SSE2. */
static size_t utf16_units(const uint8_t* s, size_t n) {
  size_t units = 0, i = 0;
#if defined(__SSE2__)
  /* Per block, the ones set for continuation bytes and for the leads of
   * four bytes, summed by psadbw (each half's bytes added up). */
  const __m128i high2 = _mm_set1_epi8((char)0xc0), continuation = _mm_set1_epi8((char)0x80);
  const __m128i high4 = _mm_set1_epi8((char)0xf0), one = _mm_set1_epi8(1);
  const __m128i zero = _mm_setzero_si128();
  __m128i follow = zero, four = zero;
  const size_t blocks = n / 16;
  for (; i < 16 * blocks; i += 16) {
    __m128i x = _mm_loadu_si128((const __m128i*)(s + i));
    __m128i is_follow = _mm_cmpeq_epi8(_mm_and_si128(x, high2), continuation);
    __m128i is_four = _mm_cmpeq_epi8(_mm_and_si128(x, high4), high4);
    follow = _mm_add_epi64(follow, _mm_sad_epu8(_mm_and_si128(is_follow, one), zero));
    four = _mm_add_epi64(four, _mm_sad_epu8(_mm_and_si128(is_four, one), zero));
  }
  uint64_t sums[4];
  _mm_storeu_si128((__m128i*)sums, follow);
  _mm_storeu_si128((__m128i*)(sums + 2), four);
  units = 16 * blocks - (size_t)(sums[0] + sums[1]) + (size_t)(sums[2] + sums[3]);
#endif
  for (; i < n; ++i)
    units += ((s[i] & 0xc0) != 0x80) + (s[i] >= 0xf0);
  return units;
}

/* The UTF-16 form of the last text encoded, kept for the next one up to
 * KEEP_UNITS code units: one for each thread that loads the addon. */
#define KEEP_UNITS ((size_t)4 << 20)
typedef struct Scratch {
  char16_t* units;
  size_t capacity;
} Scratch;

static void release_scratch(napi_env env, void* data, void* hint) {
  (void)env, (void)hint;
  Scratch* scratch = (Scratch*)data;
  free(scratch->units);
  free(scratch);
}

/* The length of `line` (NUL-terminated, not empty) when the `avail` bytes
 * at t start with it, else SIZE_MAX. With `slack`, 16 bytes after the
 * avail ones may be read: then both are compared 16 bytes at a time, while a
 * block of the line stays within its page (so that the bytes read past its
 * NUL are mapped), in one pass instead of two. */
#define SLACK 16
static size_t matching(const uint8_t* t, size_t avail, const uint8_t* line, bool slack) {
  size_t i = 0;
#if defined(__SSE2__)
  while (slack) {
    if (i > avail) return SIZE_MAX; /* the bytes after the text matched */
    if (((uintptr_t)(line + i) & 4095) > 4096 - 16) break;
    __m128i l = _mm_loadu_si128((const __m128i*)(line + i));
    __m128i x = _mm_loadu_si128((const __m128i*)(t + i));
    unsigned nul = (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(l, _mm_setzero_si128()));
    unsigned differ = (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi8(l, x)) ^ 0xffffu;
    if (nul != 0) {
      size_t length = i + (size_t)__builtin_ctz(nul);
      unsigned before = (nul & (0u - nul)) - 1; /* the line's bytes in this block */
      return (differ & before) != 0 || length > avail ? SIZE_MAX : length;
    }
    if (differ != 0) return SIZE_MAX;
    i += 16;
  }
#else
  (void)slack;
#endif
  size_t length = i + strlen((const char*)line + i);
  if (length > avail || memcmp(t + i, line + i, length - i) != 0) return SIZE_MAX;
  return length;
}

/* Lines read ahead in locate. */
#define PREFETCH 8

static napi_value fail(napi_env env, const char* message) {
  napi_throw_error(env, NULL, message);
  return NULL;
}

static napi_value locate(napi_env env, napi_callback_info info) {
  size_t argc = 5;
  napi_value argv[5];
  if (napi_get_cb_info(env, info, &argc, argv, NULL, NULL) != napi_ok || argc != 5)
    return fail(env, "locate takes a record, a text, its length, an output array and a flag");

  uint64_t address = 0;
  bool lossless = false;
  if (napi_get_value_bigint_uint64(env, argv[0], &address, &lossless) != napi_ok || address == 0)
    return fail(env, "locate: the record must be a non-null pointer");
  const WrappedLines* record = (const WrappedLines*)(uintptr_t)address;

  napi_typedarray_type type;
  size_t text_size = 0, out_size = 0;
  void* data = NULL;
  if (napi_get_typedarray_info(env, argv[1], &type, &text_size, &data, NULL, NULL) != napi_ok ||
      type != napi_uint8_array)
    return fail(env, "locate: the text must be a Uint8Array");
  const uint8_t* text = text_size ? (const uint8_t*)data : (const uint8_t*)"";
  double length_given = -1;
  if (napi_get_value_double(env, argv[2], &length_given) != napi_ok || !(length_given >= 0) ||
      length_given > (double)text_size)
    return fail(env, "locate: the length must be at most the text's size");
  size_t full_size = text_size;
  text_size = (size_t)length_given;
  if (napi_get_typedarray_info(env, argv[3], &type, &out_size, &data, NULL, NULL) != napi_ok ||
      type != napi_float64_array)
    return fail(env, "locate: the output must be a Float64Array");
  double* out = (double*)data;
  bool utf16 = false;
  if (napi_get_value_bool(env, argv[4], &utf16) != napi_ok)
    return fail(env, "locate: the flag must be a boolean");

  uint32_t count = record->count;
  napi_value result;
  if (out_size / 2 < count) {
    /* The caller grows its array and asks again. */
    napi_create_double(env, -(double)count, &result);
    return result;
  }

  /* The text's buffer goes on for SLACK bytes after the text, so blocks of
   * it may be read from anywhere in the text. */
  const bool slack = full_size - text_size >= SLACK;
  size_t at = 0;   /* bytes */
  size_t at16 = 0; /* UTF-16 code units of text[0..at) */
  for (uint32_t i = 0; i < count; ++i) {
    /* Each line is a block of its own somewhere in the heap: ask for the
     * ones ahead while this one is compared. */
    if (i + PREFETCH < count) __builtin_prefetch(record->lines[i + PREFETCH]);
    const uint8_t* line = (const uint8_t*)record->lines[i];
    if (line == NULL) return fail(env, "the library returned a null line");
    size_t length = 0;
    if (line[0] != 0) {
      /* Skip white space until the line's bytes match; a line that holds
       * more than white space matches nowhere before its own place. */
      while ((length = matching(text + at, text_size - at, line, slack)) == SIZE_MAX) {
        size_t step;
        if (at >= text_size || !white_space(code_point(text + at, &step)))
          return fail(env, "a line of the record is not in the text");
        if (utf16) at16 += 1 + (step == 4);
        at += step;
      }
    }
    out[2 * (size_t)i] = (double)(utf16 ? at16 : at);
    if (utf16) at16 += utf16_units(text + at, length);
    at += length;
    out[2 * (size_t)i + 1] = (double)(utf16 ? at16 : at);
  }
  napi_create_uint32(env, count, &result);
  return result;
}

/* UTF-8 of units[0..count) into out, which has room for three bytes a
 * unit; the length, or -1 for a lone surrogate. */
static double utf8_of(const char16_t* units, size_t count, uint8_t* out) {
  uint8_t* o = out;
  const char16_t* u = units;
  const char16_t* end = units + count;
  while (u < end) {
    uint32_t c = *u;
    if (c < 0x80) {
      /* Runs of ASCII eight or four units at a time: most text is mostly
       * ASCII. */
#if defined(__SSE2__)
      for (; end - u >= 8; u += 8, o += 8) {
        __m128i eight = _mm_loadu_si128((const __m128i*)u);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(eight, _mm_set1_epi16((short)0xff80)),
                                              _mm_setzero_si128())) != 0xffff)
          break;
        _mm_storel_epi64((__m128i*)o, _mm_packus_epi16(eight, eight));
      }
#endif
      for (uint64_t four; end - u >= 4; u += 4, o += 4) {
        memcpy(&four, u, sizeof four);
        if (four & 0xff80ff80ff80ff80u) break;
        o[0] = (uint8_t)u[0];
        o[1] = (uint8_t)u[1];
        o[2] = (uint8_t)u[2];
        o[3] = (uint8_t)u[3];
      }
      while (u < end && *u < 0x80)
        *o++ = (uint8_t)*u++;
    } else if (c < 0x800) {
      /* Runs of two-byte letters (Cyrillic, Greek, Hebrew, Arabic ...). */
      do {
        o[0] = (uint8_t)(0xc0 | c >> 6);
        o[1] = (uint8_t)(0x80 | (c & 0x3f));
        o += 2;
      } while (++u < end && (c = *u) >= 0x80 && c < 0x800);
    } else if (c - 0xd800 >= 0x800) {
      /* Runs of three-byte letters (CJK, Indic, Thai ...). */
      do {
        o[0] = (uint8_t)(0xe0 | c >> 12);
        o[1] = (uint8_t)(0x80 | ((c >> 6) & 0x3f));
        o[2] = (uint8_t)(0x80 | (c & 0x3f));
        o += 3;
      } while (++u < end && (c = *u) >= 0x800 && c - 0xd800 >= 0x800);
    } else {
      if (c > 0xdbff || end - u < 2 || u[1] < 0xdc00 || u[1] > 0xdfff) return -1;
      c = 0x10000 + ((c - 0xd800) << 10) + (u[1] - 0xdc00u);
      o[0] = (uint8_t)(0xf0 | c >> 18);
      o[1] = (uint8_t)(0x80 | ((c >> 12) & 0x3f));
      o[2] = (uint8_t)(0x80 | ((c >> 6) & 0x3f));
      o[3] = (uint8_t)(0x80 | (c & 0x3f));
      o += 4;
      u += 2;
    }
  }
  return (double)(o - out);
}

static napi_value encode(napi_env env, napi_callback_info info) {
  size_t argc = 2;
  napi_value argv[2];
  if (napi_get_cb_info(env, info, &argc, argv, NULL, NULL) != napi_ok || argc != 2)
    return fail(env, "encode takes a text and an output array");
  size_t count = 0;
  if (napi_get_value_string_utf16(env, argv[0], NULL, 0, &count) != napi_ok)
    return fail(env, "encode: the text must be a string");
  napi_typedarray_type type;
  size_t size = 0;
  void* data = NULL;
  if (napi_get_typedarray_info(env, argv[1], &type, &size, &data, NULL, NULL) != napi_ok ||
      type != napi_uint8_array || size == 0 || (size - 1) / 3 < count)
    return fail(env, "encode: the output must be a Uint8Array of 3 * text.length + 1 bytes");
  uint8_t* out = (uint8_t*)data;

  Scratch* scratch = NULL;
  if (napi_get_instance_data(env, (void**)&scratch) != napi_ok || scratch == NULL)
    return fail(env, "encode: the addon was not set up");
  if (scratch->capacity < count + 1) {
    char16_t* grown = (char16_t*)realloc(scratch->units, (count + 1) * sizeof(char16_t));
    if (grown == NULL) return fail(env, "encode: out of memory");
    scratch->units = grown;
    scratch->capacity = count + 1;
  }
  size_t copied = 0;
  if (napi_get_value_string_utf16(env, argv[0], scratch->units, count + 1, &copied) != napi_ok ||
      copied != count)
    return fail(env, "encode: the text could not be read");
  double length = utf8_of(scratch->units, count, out);
  if (scratch->capacity > KEEP_UNITS) {
    free(scratch->units);
    scratch->units = NULL;
    scratch->capacity = 0;
  }
  if (length >= 0) {
    out[(size_t)length] = 0;
    if (memchr(out, 0, (size_t)length) != NULL) length = -1;
  }
  napi_value result;
  napi_create_double(env, length, &result);
  return result;
}

NAPI_MODULE_INIT() {
  Scratch* scratch = (Scratch*)calloc(1, sizeof(Scratch));
  if (scratch == NULL || napi_set_instance_data(env, scratch, release_scratch, NULL) != napi_ok) {
    free(scratch);
    napi_throw_error(env, NULL, "brenlow_lines: out of memory");
    return NULL;
  }
  static const struct {
    const char* name;
    napi_callback function;
  } exported[] = {{"encode", encode}, {"locate", locate}};
  for (size_t i = 0; i < sizeof exported / sizeof exported[0]; ++i) {
    napi_value function;
    if (napi_create_function(env, exported[i].name, NAPI_AUTO_LENGTH, exported[i].function, NULL,
                             &function) != napi_ok ||
        napi_set_named_property(env, exports, exported[i].name, function) != napi_ok)
      return NULL;
  }
  return exports;
}
