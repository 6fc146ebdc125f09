/* A Windows host of brenlow_native_tools.dll that loads it at run time:
 * LoadLibraryW finds the DLL, GetProcAddress the two functions, and the
 * record is declared here, by its layout. Plain C99. */
#include <windows.h>

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

/* The record, as the host declares it: 16 bytes, alignment 8. */
typedef struct WrappedLines {
  char** lines;      /* offset 0:  `count` pointers to NUL-terminated UTF-8 lines */
  uint32_t count;    /* offset 8 */
  uint32_t capacity; /* offset 12: always equal to count */
} WrappedLines;

/* C99 has no static assertion: an array of negative size stops the build. */
struct record_in_a_struct {
  char first;
  WrappedLines record;
};
typedef char record_size_is_16[sizeof(WrappedLines) == 16 ? 1 : -1];
typedef char record_alignment_is_8[offsetof(struct record_in_a_struct, record) == 8 ? 1 : -1];
typedef char count_at_8[offsetof(WrappedLines, count) == 8 ? 1 : -1];
typedef char capacity_at_12[offsetof(WrappedLines, capacity) == 12 ? 1 : -1];

typedef WrappedLines* (*WrapFn)(const char* text, uint32_t width);
typedef void (*WrapFreeFn)(WrappedLines* record);

int main(void) {
  /* Finds brenlow_native_tools.dll next to the .exe first (standard search order). */
  HMODULE dll = LoadLibraryW(L"brenlow_native_tools");
  if (dll == NULL) return 1;
  /* GetProcAddress returns a generic function pointer; C converts it to the
   * right type through void (*)(void) without a warning. */
  WrapFn wrap = (WrapFn)(void (*)(void))GetProcAddress(dll, "wrap");
  WrapFreeFn wrap_free = (WrapFreeFn)(void (*)(void))GetProcAddress(dll, "wrap_free");
  if (wrap == NULL || wrap_free == NULL) return 1;

  WrappedLines* result = wrap("aa bb cc dd", 5); /* NULL: text not well-formed UTF-8 */
  if (result != NULL) {
    for (uint32_t i = 0; i < result->count; ++i)
      puts(result->lines[i]); /* aa, bb, cc dd */
    wrap_free(result);        /* once, from any thread */
  }
  FreeLibrary(dll);
  return 0;
}
