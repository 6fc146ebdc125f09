/* The C call on the host benchmark's texts, as csharp_bench.cs times the C#
 * binding: `wrap` + `wrap_free`, the median over REPETITIONS batches of at
 * least 20 ms, one TSV row per text (host c, call wrap).
 *
 *   c_loop CORPUS_DIR [REPETITIONS]
 */
#define _POSIX_C_SOURCE 200809L
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "brenlow_native_tools.h"

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static double batch_ns(const char* text, unsigned width, long n) {
  double start = now();
  for (long i = 0; i < n; ++i)
    wrap_free(wrap(text, width));
  return (now() - start) * 1e9 / (double)n;
}

static int by_value(const void* a, const void* b) {
  double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

static void run(const char* name, int name_length, const char* text, unsigned width,
                int repetitions) {
  /* The trial batch doubles from one call until it takes 5 ms or reaches 2^24 calls, so the
     clock's own cost and resolution hardly weigh in the estimate that follows. */
  long n = 1;
  for (;; n *= 2) {
    double start = now();
    for (long i = 0; i < n; ++i)
      wrap_free(wrap(text, width));
    double seconds = now() - start;
    if (seconds >= 0.005 || n >= (1L << 24)) {
      /* Scales the trial to 20 ms: 1024 calls in 8 ms give 1024 * 0.02 / 0.008 = 2560, plus 1. The
         floor of 1e-9 prevents a division by zero, and the added call keeps n above zero when a
         single call takes longer than 20 ms. */
      n = (long)(n * 0.02 / (seconds > 1e-9 ? seconds : 1e-9)) + 1;
      break;
    }
  }
  double samples[64];
  if (repetitions > 64) repetitions = 64;
  for (int r = 0; r < repetitions; ++r)
    samples[r] = batch_ns(text, width, n);
  qsort(samples, (size_t)repetitions, sizeof samples[0], by_value);
  /* An even number of samples has no middle one, so the two nearest are averaged: 9 samples take
     index 4, 10 take the mean of indexes 4 and 5. */
  double median = repetitions % 2 ? samples[repetitions / 2]
                                  : (samples[repetitions / 2 - 1] + samples[repetitions / 2]) / 2;
  printf("c\twrap\t%.*s\t%zu\t%u\t%.0f\n", name_length, name, strlen(text), width, median);
}

/* `file` repeated to `size` bytes, cut back to the code point boundary at or
 * before it. */
static char* cut(const char* file, size_t length, size_t size) {
  size_t end = size;
  /* file[end % length] is the byte that would follow the cut. While it is a continuation byte
     (10xxxxxx), the cut lies inside a code point and moves back. */
  while (end > 0 && ((unsigned char)file[end % length] & 0xC0) == 0x80)
    --end;
  char* text = malloc(end + 1);
  if (text == NULL) exit(1);
  for (size_t i = 0; i < end; i += length)
    memcpy(text + i, file, end - i < length ? end - i : length);
  text[end] = '\0';
  return text;
}

static int by_name(const void* a, const void* b) {
  return strcmp(*(char* const*)a, *(char* const*)b);
}

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    fprintf(stderr, "usage: c_loop CORPUS_DIR [REPETITIONS]\n");
    return 2;
  }
  int repetitions = argc > 2 ? atoi(argv[2]) : 9;
  run("message", 7, "The quick brown fox jumps over the lazy dog by the old mill.", 20,
      repetitions);
  DIR* dir = opendir(argv[1]);
  if (dir == NULL) return 1;
  char* names[64];
  size_t count = 0;
  for (struct dirent* e; (e = readdir(dir)) != NULL && count < 64;) {
    size_t n = strlen(e->d_name);
    if (n > 4 && strcmp(e->d_name + n - 4, ".txt") == 0) names[count++] = strdup(e->d_name);
  }
  closedir(dir);
  /* readdir promises no order; sorting keeps the rows in the same order from run to run. */
  qsort(names, count, sizeof names[0], by_name);
  static const size_t sizes[] = {1 << 10, 1 << 20};
  for (size_t s = 0; s < 2; ++s) {
    for (size_t i = 0; i < count; ++i) {
      char path[4096];
      snprintf(path, sizeof path, "%s/%s", argv[1], names[i]);
      FILE* f = fopen(path, "rb");
      if (f == NULL) return 1;
      /* Static because 1 MiB is a lot for the stack. Each file overwrites the last, which works
         because cut returns its own copy. */
      static char file[1 << 20];
      size_t length = fread(file, 1, sizeof file, f);
      fclose(f);
      char* text = cut(file, length, sizes[s]);
      /* The length leaves out ".txt", which the filter above guarantees is there. */
      run(names[i], (int)strlen(names[i]) - 4, text, 80, repetitions);
      free(text);
    }
  }
  return 0;
}
