/*
 * Wraps a sentence at width 10 and prints its lines, then reports ill-formed input refused with
 * NULL.
 */
#include <stdio.h>

#include <brenlow_native_tools.h>

int main(void) {
  WrappedLines* lines = wrap("The quick brown fox jumps over the lazy dog", 10);
  if (lines == NULL) return 1;
  for (uint32_t i = 0; i < lines->count; ++i)
    puts(lines->lines[i]);
  wrap_free(lines);

  if (wrap("caf\xE9", 10) == NULL) puts("not well-formed UTF-8");
  return 0;
}
