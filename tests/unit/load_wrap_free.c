/* A C program, so that no C++ runtime of its own is in the process: loads
 * the shared library, wraps a few texts and frees them. Run under valgrind,
 * which must find no block left allocated at exit: the library keeps
 * nothing from its loading or its calls. */
#include <stdio.h>
#include <string.h>

#include "brenlow_native_tools.h"

int main(void) {
  static char long_text[1 << 16];
  for (size_t i = 0; i + 1 < sizeof long_text; ++i)
    long_text[i] = (char)("abcd efgh\n"[i % 10]);
  const char* const texts[] = {
      "aa bb cc dd",
      "",
      "   ",
      "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xD1\x80\xD1\x83\xD1\x81 \xE0\xB8\x81\xE0\xB8\xB3",
      long_text,
  };
  for (size_t i = 0; i < sizeof texts / sizeof texts[0]; ++i) {
    for (uint32_t width = 0; width <= 12; width += 3) {
      WrappedLines* record = wrap(texts[i], width);
      if (record == NULL || record->count != record->capacity) {
        fprintf(stderr, "text %zu at width %u: no record\n", i, (unsigned)width);
        return 1;
      }
      wrap_free(record);
    }
  }
  if (wrap("caf\xE9", 10) != NULL || wrap(NULL, 10) != NULL) {
    fputs("malformed or null text gave a record\n", stderr);
    return 1;
  }
  return 0;
}
