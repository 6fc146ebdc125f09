/* The C call (wrap + wrap_free) on the texts node_bench.js wrote, timed
 * like the Node.js calls (rounds of batches of about 2 ms, the median of
 * the rounds), for node_bench.sh to set the Node.js rows against:
 *
 *   node_c_loop DIR [ROUNDS]
 *
 * reads DIR/texts.tsv (name, bytes, width) and DIR/NAME.txt, and prints
 * c<TAB>wrap<TAB>NAME<TAB>BYTES<TAB>WIDTH<TAB>MEDIAN_NS rows. */
#define _POSIX_C_SOURCE 199309L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <brenlow_native_tools.h>

static double now_ns(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1e9 + (double)t.tv_nsec;
}

static int by_value(const void* a, const void* b) {
  double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

static char* read_file(const char* name, long size) {
  FILE* file = fopen(name, "rb");
  char* text = malloc((size_t)size + 1);
  if (!file || !text || fread(text, 1, (size_t)size, file) != (size_t)size) {
    fprintf(stderr, "node_c_loop: cannot read %s\n", name);
    exit(1);
  }
  fclose(file);
  text[size] = '\0';
  return text;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: node_c_loop DIR [ROUNDS]\n");
    return 2;
  }
  int rounds = argc > 2 ? atoi(argv[2]) : 21;
  if (rounds < 1 || rounds > 1000) rounds = 21;
  char path[4096];
  snprintf(path, sizeof path, "%s/texts.tsv", argv[1]);
  FILE* list = fopen(path, "r");
  if (!list) {
    fprintf(stderr, "node_c_loop: cannot read %s\n", path);
    return 1;
  }
  char name[256];
  long size;
  unsigned width;
  double times[1000];
  while (fscanf(list, "%255s %ld %u", name, &size, &width) == 3) {
    snprintf(path, sizeof path, "%s/%s.txt", argv[1], name);
    char* text = read_file(path, size);
    long batch = 0;
    for (double start = now_ns(); now_ns() - start < 2e6; ++batch)
      wrap_free(wrap(text, width));
    for (int round = 0; round < rounds; ++round) {
      double start = now_ns();
      for (long i = 0; i < batch; ++i)
        wrap_free(wrap(text, width));
      times[round] = (now_ns() - start) / (double)batch;
    }
    qsort(times, (size_t)rounds, sizeof times[0], by_value);
    printf("c\twrap\t%s\t%ld\t%u\t%.0f\n", name, size, width, times[rounds / 2]);
    free(text);
  }
  fclose(list);
  return 0;
}
