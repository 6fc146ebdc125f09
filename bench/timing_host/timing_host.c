/* Times wrap + wrap_free, and the copy floor beside it, on the corpus texts,
 * in a plain C program built from this one source for both targets: with
 * mingw-w64 it loads brenlow_native_tools.dll by LoadLibrary (run it under
 * Wine), with the native compiler it loads libbrenlow_native_tools.so by
 * dlopen. The floor (copy_floor.c) is built by the same compiler into the
 * same program, so it allocates from the same heap as the library.
 *
 *   brenlow_timing_host [--library=PATH] [--widths=80,1000] [--rounds=9]
 *                       [--calls=12] [--bytes=2097152] [--tsv=PATH] FILE...
 *
 * Each FILE (a corpus text) is repeated to --bytes. For each width, the
 * figure is the median over --rounds rounds of the wall-clock time of
 * --calls calls in a row; the rounds of the library and of the floor
 * alternate, so that both see the same moments of a busy machine. Without
 * --library it loads brenlow_native_tools by module name (the DLL next to
 * the program) on Windows, libbrenlow_native_tools.so through the loader's
 * search elsewhere. Prints a markdown table, and with --tsv the same
 * figures as tab-separated values. */
#if defined(_WIN32)
/* C99 printf formats (%zu) rather than the system C runtime's. */
#define __USE_MINGW_ANSI_STDIO 1
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#define _POSIX_C_SOURCE 200809L
#include <dlfcn.h>
#include <time.h>
#endif

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "copy_floor.h"

typedef WrappedLines* (*WrapFn)(const char* text, uint32_t width);
typedef void (*WrapFreeFn)(WrappedLines* record);

static WrapFn wrap_fn;
static WrapFreeFn wrap_free_fn;

/* ---- The platform: loading the library, the clock ------------------------- */

#if defined(_WIN32)
#define PLATFORM "Windows x86-64, brenlow_native_tools.dll"

static int load_library(const char* path) {
  HMODULE module = path != NULL ? LoadLibraryA(path) : LoadLibraryW(L"brenlow_native_tools");
  if (module == NULL) {
    fprintf(stderr, "cannot load %s (error %lu)\n", path != NULL ? path : "brenlow_native_tools",
            (unsigned long)GetLastError());
    return -1;
  }
  wrap_fn = (WrapFn)(void*)GetProcAddress(module, "wrap");
  wrap_free_fn = (WrapFreeFn)(void*)GetProcAddress(module, "wrap_free");
  return 0;
}

static double seconds_now(void) {
  static LARGE_INTEGER frequency;
  LARGE_INTEGER now;
  if (frequency.QuadPart == 0) QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  return (double)now.QuadPart / (double)frequency.QuadPart;
}
#else
#define PLATFORM "Linux x86-64, libbrenlow_native_tools.so"

static int load_library(const char* path) {
  const char* name = path != NULL ? path : "libbrenlow_native_tools.so";
  void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (library == NULL) {
    fprintf(stderr, "cannot load %s: %s\n", name, dlerror());
    return -1;
  }
  /* The usual POSIX idiom: dlsym hands back functions as object pointers. */
  *(void**)&wrap_fn = dlsym(library, "wrap");
  *(void**)&wrap_free_fn = dlsym(library, "wrap_free");
  return 0;
}

static double seconds_now(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}
#endif

/* ---- Inputs ----------------------------------------------------------------- */

/* The whole file, or NULL (with a message). */
static char* read_file(const char* path, size_t* size) {
  FILE* file = fopen(path, "rb");
  if (file == NULL) {
    fprintf(stderr, "cannot open %s\n", path);
    return NULL;
  }
  size_t capacity = 1 << 16;
  size_t used = 0;
  char* data = (char*)malloc(capacity);
  while (data != NULL) {
    used += fread(data + used, 1, capacity - used, file);
    if (used < capacity) break;
    char* grown = (char*)realloc(data, capacity * 2);
    if (grown == NULL) free(data);
    data = grown;
    capacity *= 2;
  }
  const int failed = data == NULL || ferror(file);
  fclose(file);
  if (failed || used == 0) {
    fprintf(stderr, "cannot read %s\n", path);
    free(data);
    return NULL;
  }
  *size = used;
  return data;
}

/* `text` repeated to at most `size` bytes, cut at a code point boundary,
 * NUL-terminated; its length goes to *length. */
static char* repeat_to(const char* text, size_t text_size, size_t size, size_t* length) {
  char* out = (char*)malloc(size + 1);
  if (out == NULL) return NULL;
  size_t used = 0;
  while (used + text_size <= size) {
    memcpy(out + used, text, text_size);
    used += text_size;
  }
  size_t rest = size - used;
  while (rest > 0 && ((unsigned char)text[rest] & 0xC0) == 0x80)
    --rest; /* never end inside a code point */
  memcpy(out + used, text, rest);
  used += rest;
  out[used] = '\0';
  *length = used;
  return out;
}

/* "path/to/english.txt" -> "english" */
static void text_name(const char* path, char* name, size_t capacity) {
  const char* base = path;
  for (const char* p = path; *p != '\0'; ++p)
    if (*p == '/' || *p == '\\') base = p + 1;
  size_t length = strlen(base);
  if (length > 4 && strcmp(base + length - 4, ".txt") == 0) length -= 4;
  if (length >= capacity) length = capacity - 1;
  memcpy(name, base, length);
  name[length] = '\0';
}

/* ---- Timing ----------------------------------------------------------------- */

static int compare_doubles(const void* a, const void* b) {
  const double x = *(const double*)a;
  const double y = *(const double*)b;
  return (x > y) - (x < y);
}

static double median(double* values, int count) {
  qsort(values, (size_t)count, sizeof *values, compare_doubles);
  return count % 2 ? values[count / 2] : (values[count / 2 - 1] + values[count / 2]) / 2;
}

static double time_wrap(const char* text, uint32_t width, int calls) {
  const double start = seconds_now();
  for (int i = 0; i < calls; ++i) {
    WrappedLines* record = wrap_fn(text, width);
    if (record == NULL) {
      fprintf(stderr, "wrap returned null\n");
      exit(1);
    }
    wrap_free_fn(record);
  }
  return seconds_now() - start;
}

static double time_floor(const CopyFloorPlan* plan, int calls) {
  const double start = seconds_now();
  for (int i = 0; i < calls; ++i)
    copy_floor_free(copy_floor_copy(plan));
  return seconds_now() - start;
}

/* ---- Main ------------------------------------------------------------------- */

enum { kMaxWidths = 8, kMaxRounds = 101 };

/* A decimal number in [low, high] at the start of `text`; *end is set past
 * it. Returns 0, or -1 when there is none. (64-bit throughout: `long` has
 * 32 bits on Windows.) */
static int parse_number(const char* text, unsigned long long low, unsigned long long high,
                        unsigned long long* value, const char** end) {
  if (*text < '0' || *text > '9') return -1;
  char* stop = NULL;
  const unsigned long long parsed = strtoull(text, &stop, 10);
  if (parsed < low || parsed > high) return -1;
  *value = parsed;
  *end = stop;
  return 0;
}

/* The value of "--name=NUMBER", or -1. */
static int parse_option(const char* arg, const char* prefix, unsigned long long low,
                        unsigned long long high, unsigned long long* value) {
  const size_t length = strlen(prefix);
  const char* end = NULL;
  if (strncmp(arg, prefix, length) != 0) return -1;
  if (parse_number(arg + length, low, high, value, &end) != 0 || *end != '\0') return -1;
  return 0;
}

static int usage(const char* program) {
  fprintf(stderr,
          "usage: %s [--library=PATH] [--widths=80,1000] [--rounds=9] [--calls=12]\n"
          "          [--bytes=2097152] [--tsv=PATH] FILE...\n",
          program);
  return 2;
}

int main(int argc, char** argv) {
  const char* library = NULL;
  const char* tsv_path = NULL;
  uint32_t widths[kMaxWidths] = {80, 1000};
  int width_count = 2;
  unsigned long long rounds = 9;
  unsigned long long calls = 12;
  unsigned long long bytes = 2 * 1024 * 1024;
  int first_file = argc;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (strncmp(arg, "--library=", 10) == 0) {
      library = arg + 10;
    } else if (strncmp(arg, "--tsv=", 6) == 0) {
      tsv_path = arg + 6;
    } else if (strncmp(arg, "--rounds=", 9) == 0) {
      if (parse_option(arg, "--rounds=", 1, kMaxRounds, &rounds) != 0) return usage(argv[0]);
    } else if (strncmp(arg, "--calls=", 8) == 0) {
      if (parse_option(arg, "--calls=", 1, 1000000, &calls) != 0) return usage(argv[0]);
    } else if (strncmp(arg, "--bytes=", 8) == 0) {
      if (parse_option(arg, "--bytes=", 1, 1ull << 30, &bytes) != 0) return usage(argv[0]);
    } else if (strncmp(arg, "--widths=", 9) == 0) {
      width_count = 0;
      for (const char* p = arg + 9;; ++p) {
        unsigned long long width = 0;
        if (width_count == kMaxWidths || parse_number(p, 0, UINT32_MAX, &width, &p) != 0) {
          return usage(argv[0]);
        }
        widths[width_count++] = (uint32_t)width;
        if (*p == '\0') break;
        if (*p != ',') return usage(argv[0]);
      }
    } else if (strncmp(arg, "--", 2) == 0) {
      return usage(argv[0]);
    } else {
      first_file = i;
      break;
    }
  }
  if (first_file == argc) return usage(argv[0]);
  if (load_library(library) != 0) return 1;
  if (wrap_fn == NULL || wrap_free_fn == NULL) {
    fprintf(stderr, "the library does not export wrap and wrap_free\n");
    return 1;
  }
  FILE* tsv = NULL;
  if (tsv_path != NULL) {
    tsv = fopen(tsv_path, "w");
    if (tsv == NULL) {
      fprintf(stderr, "cannot write %s\n", tsv_path);
      return 1;
    }
    fprintf(tsv, "text\twidth\tbytes\tlines\twrap_seconds_per_call\tfloor_seconds_per_call\n");
  }

  printf("%s, built with gcc %s; wall clock, median of %llu rounds of %llu calls on %llu bytes\n\n",
         PLATFORM, __VERSION__, rounds, calls, bytes);
  printf(
      "| text | width | lines | wrap ms/call | wrap MiB/s | floor ms/call | floor MiB/s |"
      " wrap / floor time |\n");
  printf("|---|---:|---:|---:|---:|---:|---:|---:|\n");
  int status = 0;
  for (int f = first_file; f < argc; ++f) {
    size_t file_size = 0;
    char* file = read_file(argv[f], &file_size);
    size_t length = 0;
    char* text = file != NULL ? repeat_to(file, file_size, (size_t)bytes, &length) : NULL;
    free(file);
    if (text == NULL) {
      status = 1;
      continue;
    }
    char name[64];
    text_name(argv[f], name, sizeof name);
    for (int w = 0; w < width_count; ++w) {
      const uint32_t width = widths[w];
      WrappedLines* record = wrap_fn(text, width);
      CopyFloorPlan plan;
      if (record == NULL || copy_floor_plan(&plan, text, length, record) != 0) {
        fprintf(stderr, "%s, width %u: %s\n", name, (unsigned)width,
                record == NULL ? "wrap returned null" : "lines not found in the text");
        wrap_free_fn(record);
        status = 1;
        continue;
      }
      const uint32_t lines = record->count;
      wrap_free_fn(record);
      double wrap_times[kMaxRounds];
      double floor_times[kMaxRounds];
      for (unsigned long long r = 0; r < rounds; ++r) {
        wrap_times[r] = time_wrap(text, width, (int)calls);
        floor_times[r] = time_floor(&plan, (int)calls);
      }
      copy_floor_plan_release(&plan);
      const double wrap_call = median(wrap_times, (int)rounds) / (double)calls;
      const double floor_call = median(floor_times, (int)rounds) / (double)calls;
      const double mib = (double)length / (1024.0 * 1024.0);
      printf("| %s | %u | %u | %.3f | %.1f | %.3f | %.1f | %.2f |\n", name, (unsigned)width,
             (unsigned)lines, wrap_call * 1e3, mib / wrap_call, floor_call * 1e3, mib / floor_call,
             wrap_call / floor_call);
      fflush(stdout);
      if (tsv != NULL) {
        fprintf(tsv, "%s\t%u\t%zu\t%u\t%.9f\t%.9f\n", name, (unsigned)width, length,
                (unsigned)lines, wrap_call, floor_call);
      }
    }
    free(text);
  }
  if (tsv != NULL && fclose(tsv) != 0) {
    fprintf(stderr, "cannot write %s\n", tsv_path);
    status = 1;
  }
  return status;
}
