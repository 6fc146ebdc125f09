#include <stdio.h>

#include <brenlow_native_tools.h>

int main(void) {
  uint32_t i;
  WrappedLines* result = wrap("aa bb cc dd", 5); /* NULL: not well-formed UTF-8 */
  if (result == NULL) return 1;
  for (i = 0; i < result->count; ++i) puts(result->lines[i]); /* aa, bb, cc dd */
  wrap_free(result);
  return 0;
}
