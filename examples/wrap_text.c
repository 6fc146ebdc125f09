/* A small host: wraps a text at a width and prints what the library returns.
 *
 *   wrap_text WIDTH [TEXT]     (reads standard input when TEXT is absent)
 *
 * Each line is printed between « and », so empty lines and spaces at a
 * line's ends are visible exactly as a host receives them. */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "brenlow_native_tools.h"

/* Reads all of `in` into a NUL-terminated block; its length, without the
 * terminator, in *length. */
static char* read_all(FILE* in, size_t* length) {
  size_t size = 0, capacity = 4096;
  char* text = malloc(capacity);
  if (text == NULL) return NULL;
  for (size_t n; (n = fread(text + size, 1, capacity - size - 1, in)) > 0;) {
    size += n;
    if (capacity - size - 1 == 0) {
      char* bigger = realloc(text, capacity * 2);
      if (bigger == NULL) {
        free(text);
        return NULL;
      }
      text = bigger;
      capacity *= 2;
    }
  }
  text[size] = '\0';
  *length = size;
  return text;
}

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    fprintf(stderr, "usage: %s WIDTH [TEXT]   (TEXT defaults to standard input)\n", argv[0]);
    return 2;
  }
  char* end = NULL;
  errno = 0;
  const unsigned long long width = strtoull(argv[1], &end, 10);
  if (errno != 0 || *end != '\0' || argv[1][0] == '-' || width > UINT32_MAX) {
    fprintf(stderr, "WIDTH must be a whole number from 0 to 4294967295\n");
    return 2;
  }
  size_t input_length = 0;
  char* input = argc == 3 ? NULL : read_all(stdin, &input_length);
  if (argc == 2 && input == NULL) {
    fprintf(stderr, "could not read standard input\n");
    return 1;
  }
  /* The library reads the text up to its first NUL: say so rather than
   * wrap only the part before it. */
  const char* nul = input == NULL ? NULL : memchr(input, '\0', input_length);
  if (nul != NULL) {
    fprintf(stderr, "standard input holds a NUL byte at offset %zu, where the text would end\n",
            (size_t)(nul - input));
    free(input);
    return 1;
  }
  const char* text = argc == 3 ? argv[2] : input;

  WrappedLines* result = wrap(text, (uint32_t)width);
  free(input);
  if (result == NULL) {
    fprintf(stderr, "wrap returned null: the text is not well-formed UTF-8\n");
    return 1;
  }
  printf("%u line%s at width %llu\n", result->count, result->count == 1 ? "" : "s", width);
  for (uint32_t i = 0; i < result->count; ++i)
    printf("\xC2\xAB%s\xC2\xBB\n", result->lines[i]);
  wrap_free(result);
  return 0;
}
