/* A consumer written in the common part of C89 and C++98, built with every C
 * and C++ standard: the header must compile cleanly under each, and the
 * program must link and work. Prints the version the header gives, as
 * "MAJOR.MINOR.PATCH STRING NUMBER". Where no C library is at hand (clang's
 * MSVC target without the Windows SDK), CONSUMER_WITHOUT_LIBC leaves out
 * main and only the rest, which uses nothing but the header, is checked. */
#ifndef CONSUMER_WITHOUT_LIBC
#include <stdio.h>
#endif

#include <brenlow_native_tools.h>

#if BRENLOW_NATIVE_TOOLS_VERSION != BRENLOW_NATIVE_TOOLS_VERSION_MAJOR * 10000 +   \
                                        BRENLOW_NATIVE_TOOLS_VERSION_MINOR * 100 + \
                                        BRENLOW_NATIVE_TOOLS_VERSION_PATCH
#error "BRENLOW_NATIVE_TOOLS_VERSION is not made of its parts"
#endif

int consumer_same(const char* line, const char* wanted);
int consumer_wraps_right(void);

int consumer_same(const char* line, const char* wanted) {
  while (*line != '\0' && *line == *wanted) {
    ++line;
    ++wanted;
  }
  return *line == *wanted;
}

/* 1 when wrap gives the lines it must, and null for malformed text. */
int consumer_wraps_right(void) {
  WrappedLines* record = wrap("aa bb cc dd", 5);
  int right = record != NULL && record->count == 3 && record->capacity == 3 &&
              consumer_same(record->lines[0], "aa") && consumer_same(record->lines[1], "bb") &&
              consumer_same(record->lines[2], "cc dd");
  wrap_free(record);
  if (wrap("caf\xE9", 5) != NULL) right = 0;
  return right;
}

#ifndef CONSUMER_WITHOUT_LIBC
int main(void) {
  if (!consumer_wraps_right()) {
    puts("wrap gave the wrong lines");
    return 1;
  }
  printf("%d.%d.%d %s %ld\n", BRENLOW_NATIVE_TOOLS_VERSION_MAJOR,
         BRENLOW_NATIVE_TOOLS_VERSION_MINOR, BRENLOW_NATIVE_TOOLS_VERSION_PATCH,
         BRENLOW_NATIVE_TOOLS_VERSION_STRING, (long)BRENLOW_NATIVE_TOOLS_VERSION);
  return 0;
}
#endif
