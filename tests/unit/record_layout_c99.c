/* Compiled as strict C99: the public header must be valid there, and the
 * record must have the layout that hosts read by position. */
#include "record_layout_c99.h"

#include <string.h>

struct record_layout_c99_probe {
  char first;
  WrappedLines record;
};

/* Checked while compiling; C99 has no static assertion, so an array of
 * negative size stops the build. */
typedef char record_layout_c99_size_16[sizeof(WrappedLines) == 16 ? 1 : -1];
typedef char record_layout_c99_lines_0[offsetof(WrappedLines, lines) == 0 ? 1 : -1];
typedef char record_layout_c99_count_8[offsetof(WrappedLines, count) == 8 ? 1 : -1];
typedef char record_layout_c99_capacity_12[offsetof(WrappedLines, capacity) == 12 ? 1 : -1];
typedef char
    record_layout_c99_alignment_8[offsetof(struct record_layout_c99_probe, record) == 8 ? 1 : -1];

size_t record_layout_c99_size(void) {
  return sizeof(WrappedLines);
}

size_t record_layout_c99_lines_offset(void) {
  return offsetof(WrappedLines, lines);
}

size_t record_layout_c99_count_offset(void) {
  return offsetof(WrappedLines, count);
}

size_t record_layout_c99_capacity_offset(void) {
  return offsetof(WrappedLines, capacity);
}

size_t record_layout_c99_alignment(void) {
  return offsetof(struct record_layout_c99_probe, record);
}

void record_layout_c99_fill(WrappedLines* record, char** lines, uint32_t count, uint32_t capacity) {
  record->lines = lines;
  record->count = count;
  record->capacity = capacity;
}

long record_layout_c99_wrap_line(const char* text, uint32_t width, uint32_t index, char* out,
                                 size_t size) {
  WrappedLines* record = wrap(text, width);
  long count;
  out[0] = '\0';
  if (record == NULL) return -1;
  count = (long)record->count;
  if (index < record->count && strlen(record->lines[index]) < size) {
    strcpy(out, record->lines[index]);
  }
  wrap_free(record);
  return count;
}
