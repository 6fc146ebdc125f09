/* The record as a C99 translation unit sees it, for the C++ test to compare
 * with its own view. */
#ifndef BRENLOW_RECORD_LAYOUT_C99_H
#define BRENLOW_RECORD_LAYOUT_C99_H

#include <stddef.h>
#include <stdint.h>

#include "brenlow_native_tools.h"

#ifdef __cplusplus
extern "C" {
#endif

size_t record_layout_c99_size(void);
size_t record_layout_c99_lines_offset(void);
size_t record_layout_c99_count_offset(void);
size_t record_layout_c99_capacity_offset(void);
size_t record_layout_c99_alignment(void);

/* Sets the fields of `record` through C member access. */
void record_layout_c99_fill(WrappedLines* record, char** lines, uint32_t count, uint32_t capacity);

/* Wraps `text` from C and copies line `index` (or "" past the end) into
 * `out` of `size` bytes; returns the record's count, or -1 for null. */
long record_layout_c99_wrap_line(const char* text, uint32_t width, uint32_t index, char* out,
                                 size_t size);

#ifdef __cplusplus
}
#endif

#endif
