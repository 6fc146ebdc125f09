/* brenlow_native_tools: split UTF-8 text into lines of bounded byte length.
 *
 * Valid C89 and every later C, and C++98 and every later C++ (it needs the
 * <stdint.h> that toolchains bring to C89 and C++98 too). Link against
 * brenlow_native_tools (a DLL on Windows, libbrenlow_native_tools.so on
 * Linux, or the static libbrenlow_native_tools.a, for which Windows
 * consumers define BRENLOW_NATIVE_TOOLS_STATIC; the CMake package and the
 * pkg-config file of a static build define it for them), or load it at run
 * time and look up `wrap` and `wrap_free` by name.
 */
#ifndef BRENLOW_NATIVE_TOOLS_H
#define BRENLOW_NATIVE_TOOLS_H

/* This header's release, MAJOR.MINOR.PATCH; the combined number grows with
 * every release, for tests such as `#if BRENLOW_NATIVE_TOOLS_VERSION >= 100`
 * (0.1.0 and later). */
#define BRENLOW_NATIVE_TOOLS_VERSION_MAJOR 0
#define BRENLOW_NATIVE_TOOLS_VERSION_MINOR 1
#define BRENLOW_NATIVE_TOOLS_VERSION_PATCH 0
#define BRENLOW_NATIVE_TOOLS_VERSION                                                       \
  (BRENLOW_NATIVE_TOOLS_VERSION_MAJOR * 10000 + BRENLOW_NATIVE_TOOLS_VERSION_MINOR * 100 + \
   BRENLOW_NATIVE_TOOLS_VERSION_PATCH)
#define BRENLOW_NATIVE_TOOLS_VERSION_STRING "0.1.0"

#include <stddef.h>
#include <stdint.h>

/* A static library's functions are neither exported nor imported, also
 * while it is being built. */
#if defined(_WIN32)
#if defined(BRENLOW_NATIVE_TOOLS_STATIC)
#define BRENLOW_NATIVE_TOOLS_API
#elif defined(BRENLOW_NATIVE_TOOLS_BUILDING)
#define BRENLOW_NATIVE_TOOLS_API __declspec(dllexport)
#else
#define BRENLOW_NATIVE_TOOLS_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define BRENLOW_NATIVE_TOOLS_API __attribute__((visibility("default")))
#else
#define BRENLOW_NATIVE_TOOLS_API
#endif

/* Neither function ever throws; C++ callers may rely on it. Before C++11
 * that is said with throw(), which C++20 no longer has. MSVC reports C++98 in
 * __cplusplus unless told otherwise (/Zc:__cplusplus), yet has noexcept
 * since Visual Studio 2015. */
#if defined(__cplusplus) && (__cplusplus >= 201103L || (defined(_MSC_VER) && _MSC_VER >= 1900))
#define BRENLOW_NATIVE_TOOLS_NOEXCEPT noexcept
#elif defined(__cplusplus)
#define BRENLOW_NATIVE_TOOLS_NOEXCEPT throw()
#else
#define BRENLOW_NATIVE_TOOLS_NOEXCEPT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The result of `wrap`. Hosts read it by position:
 *   offset 0   lines     pointer to `count` pointers to NUL-terminated UTF-8 lines
 *   offset 8   count     number of lines (unsigned 32-bit)
 *   offset 12  capacity  number of slots in `lines`; always equal to `count`
 * 16 bytes, alignment 8. In the wasm32 module, whose pointers are 4 bytes,
 * it is 12 bytes, alignment 4: lines at 0, count at 4, capacity at 8.
 * When `count` is 0, `lines` must not be read through.
 * Everything belongs to the library until it is handed to `wrap_free`. */
typedef struct WrappedLines {
  char** lines;
  uint32_t count;
  uint32_t capacity;
} WrappedLines;

/* Splits `text` (NUL-terminated UTF-8, read up to its first NUL) into lines
 * of at most `width` bytes (only a single grapheme cluster longer than
 * `width` makes a longer line), cut at Unicode line-break opportunities and
 * trimmed of white space; a piece still too long is cut, untrimmed, between
 * grapheme clusters. Each line is a block of its own. Returns null for a
 * null `text` or input that is not well-formed UTF-8, having allocated
 * nothing. Release the result with `wrap_free`. */
BRENLOW_NATIVE_TOOLS_API WrappedLines* wrap(const char* text,
                                            uint32_t width) BRENLOW_NATIVE_TOOLS_NOEXCEPT;

/* Releases a record returned by `wrap`: every line, then the array, then the
 * record. Null is ignored. */
BRENLOW_NATIVE_TOOLS_API void wrap_free(WrappedLines* record) BRENLOW_NATIVE_TOOLS_NOEXCEPT;

#ifdef __cplusplus
}
#endif

/* The layout above is part of the interface: stop the build if a compiler
 * ever lays it out differently on a 64-bit target (the wasm32 module checks
 * its own, src/wasm/exports.cpp). Negative array sizes keep this valid in
 * C89 and C++98, which have no static assertion. */
#if UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
struct brenlow_native_tools_alignment_probe {
  char first;
  WrappedLines record;
};
typedef char brenlow_native_tools_size_is_16[sizeof(WrappedLines) == 16 ? 1 : -1];
typedef char brenlow_native_tools_lines_at_0[offsetof(WrappedLines, lines) == 0 ? 1 : -1];
typedef char brenlow_native_tools_count_at_8[offsetof(WrappedLines, count) == 8 ? 1 : -1];
typedef char brenlow_native_tools_capacity_at_12[offsetof(WrappedLines, capacity) == 12 ? 1 : -1];
typedef char brenlow_native_tools_alignment_is_8
    [offsetof(struct brenlow_native_tools_alignment_probe, record) == 8 ? 1 : -1];
#endif

#endif /* BRENLOW_NATIVE_TOOLS_H */
