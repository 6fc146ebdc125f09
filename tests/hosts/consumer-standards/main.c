/* A consumer written in the common part of C89 and C++98, built with every C
 * and C++ standard: the header must compile cleanly under each, and the
 * program must link and work. Prints the version the header gives, as
 * "MAJOR.MINOR.PATCH STRING NUMBER". */
#include <stdio.h>
#include <string.h>

#include <brenlow_native_tools.h>

#if BRENLOW_NATIVE_TOOLS_VERSION != BRENLOW_NATIVE_TOOLS_VERSION_MAJOR * 10000 +   \
                                        BRENLOW_NATIVE_TOOLS_VERSION_MINOR * 100 + \
                                        BRENLOW_NATIVE_TOOLS_VERSION_PATCH
#error "BRENLOW_NATIVE_TOOLS_VERSION is not made of its parts"
#endif

int main(void) {
  WrappedLines* record = wrap("aa bb cc dd", 5);
  int right = record != NULL && record->count == 3 && record->capacity == 3 &&
              strcmp(record->lines[0], "aa") == 0 && strcmp(record->lines[1], "bb") == 0 &&
              strcmp(record->lines[2], "cc dd") == 0;
  wrap_free(record);
  if (wrap("caf\xE9", 5) != NULL) right = 0;
  if (!right) {
    puts("wrap gave the wrong lines");
    return 1;
  }
  printf("%d.%d.%d %s %ld\n", BRENLOW_NATIVE_TOOLS_VERSION_MAJOR,
         BRENLOW_NATIVE_TOOLS_VERSION_MINOR, BRENLOW_NATIVE_TOOLS_VERSION_PATCH,
         BRENLOW_NATIVE_TOOLS_VERSION_STRING, (long)BRENLOW_NATIVE_TOOLS_VERSION);
  return 0;
}
