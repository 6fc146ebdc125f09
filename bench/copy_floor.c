/* mingw-w64: C99 printf formats (%zu) rather than the system C runtime's. */
#define __USE_MINGW_ANSI_STDIO 1

#include "copy_floor.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void* checked_malloc(size_t size) {
  void* block = malloc(size);
  if (block == NULL) {
    fprintf(stderr, "memory allocation of %zu bytes failed\n", size);
    abort();
  }
  return block;
}

int copy_floor_plan(CopyFloorPlan* plan, const char* text, size_t size,
                    const WrappedLines* record) {
  plan->text = text;
  plan->count = record->count;
  plan->offsets = NULL;
  plan->lengths = NULL;
  if (record->count == 0) return 0;
  plan->offsets = (size_t*)malloc(sizeof(size_t) * record->count);
  plan->lengths = (uint32_t*)malloc(sizeof(uint32_t) * record->count);
  if (plan->offsets == NULL || plan->lengths == NULL) {
    copy_floor_plan_release(plan);
    return -1;
  }
  /* Lines are pieces of the text in order, with only trimmed white space
   * between them, so each is found a few bytes after the previous one. Any
   * match has the same bytes, which is all the floor needs. */
  size_t at = 0;
  for (uint32_t i = 0; i < record->count; ++i) {
    const char* line = record->lines[i];
    const size_t length = strlen(line);
    while (at + length <= size && memcmp(text + at, line, length) != 0)
      ++at;
    if (at + length > size) {
      copy_floor_plan_release(plan);
      return -1;
    }
    plan->offsets[i] = at;
    plan->lengths[i] = (uint32_t)length;
    at += length;
  }
  return 0;
}

void copy_floor_plan_release(CopyFloorPlan* plan) {
  free(plan->offsets);
  free(plan->lengths);
  plan->offsets = NULL;
  plan->lengths = NULL;
  plan->count = 0;
}

WrappedLines* copy_floor_copy(const CopyFloorPlan* plan) {
  WrappedLines* record = (WrappedLines*)checked_malloc(sizeof(WrappedLines));
  record->count = plan->count;
  record->capacity = plan->count;
  record->lines = NULL;
  if (plan->count == 0) return record;
  record->lines = (char**)checked_malloc(sizeof(char*) * plan->count);
  for (uint32_t i = 0; i < plan->count; ++i) {
    const size_t length = plan->lengths[i];
    char* line = (char*)checked_malloc(length + 1);
    memcpy(line, plan->text + plan->offsets[i], length);
    line[length] = '\0';
    record->lines[i] = line;
  }
  return record;
}

void copy_floor_free(WrappedLines* record) {
  if (record == NULL) return;
  for (uint32_t i = 0; i < record->count; ++i)
    free(record->lines[i]);
  free(record->lines);
  free(record);
}
