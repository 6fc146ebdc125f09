// The C baseline of the host benchmark: wrap + wrap_free on each text of
// the list that run.sh writes, as median nanoseconds a call over repeated
// timed batches, printed as the rows table.py reads:
//   host<TAB>call<TAB>text<TAB>bytes<TAB>width<TAB>median_ns
//
//   c_call [--repetitions N] TEXTS.tsv
// TEXTS.tsv: text<TAB>width<TAB>file, one text a line.
#define _POSIX_C_SOURCE 200809L
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "brenlow_native_tools.h"

// Each timed batch lasts about this long.
#define BATCH_NS 20000000.0

static double now_ns(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1e9 + (double)t.tv_nsec;
}

static char* read_file(const char* path, size_t* size) {
  FILE* file = fopen(path, "rb");
  if (file == NULL) return NULL;
  fseek(file, 0, SEEK_END);
  long length = ftell(file);
  fseek(file, 0, SEEK_SET);
  char* data = malloc((size_t)length + 1);
  if (data == NULL || fread(data, 1, (size_t)length, file) != (size_t)length) {
    fclose(file);
    free(data);
    return NULL;
  }
  fclose(file);
  data[length] = '\0';
  *size = (size_t)length;
  return data;
}

// One batch of `calls` calls, in nanoseconds a call.
static double batch(const char* text, uint32_t width, long calls) {
  const double start = now_ns();
  for (long i = 0; i < calls; ++i) {
    WrappedLines* lines = wrap(text, width);
    if (lines == NULL) {
      fprintf(stderr, "c_call: wrap refused a text\n");
      exit(1);
    }
    wrap_free(lines);
  }
  return (now_ns() - start) / (double)calls;
}

static int by_value(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

int main(int argc, char** argv) {
  int repetitions = 11;
  if (argc == 4 && strcmp(argv[1], "--repetitions") == 0) repetitions = atoi(argv[2]);
  if ((argc != 2 && argc != 4) || repetitions < 1 || repetitions > 1000) {
    fprintf(stderr, "usage: c_call [--repetitions N] TEXTS.tsv\n");
    return 2;
  }
  FILE* list = fopen(argv[argc - 1], "r");
  if (list == NULL) {
    perror(argv[argc - 1]);
    return 1;
  }
  char name[256], path[4096];
  unsigned long width;
  double* times = malloc(sizeof(double) * (size_t)repetitions);
  while (fscanf(list, "%255s\t%lu\t%4095[^\n]\n", name, &width, path) == 3) {
    size_t size;
    char* text = read_file(path, &size);
    if (text == NULL) {
      perror(path);
      return 1;
    }
    const double once = batch(text, (uint32_t)width, 1);
    long calls = (long)(BATCH_NS / (once > 1.0 ? once : 1.0));
    if (calls < 1) calls = 1;
    for (int r = 0; r < repetitions; ++r)
      times[r] = batch(text, (uint32_t)width, calls);
    qsort(times, (size_t)repetitions, sizeof(double), by_value);
    printf("C\twrap\t%s\t%zu\t%lu\t%.0f\n", name, size, width, times[repetitions / 2]);
    fflush(stdout);
    free(text);
  }
  free(times);
  fclose(list);
  return 0;
}
