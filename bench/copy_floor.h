/* The copy floor: what any wrapper must at least do to hand back the lines
 * that `wrap` hands back, with no Unicode work at all. It allocates the
 * record, an array of exactly `count` slots and one block of exactly
 * length + 1 bytes per line, copies each line out of the text, and frees
 * them all again (each line, then the array, then the record).
 *
 * Where the lines lie is worked out once, beforehand, from a record of
 * `wrap` on the same text, so the timed part is allocation and copying only.
 * C99, so that the C timing host builds it with the compiler it is built
 * with (mingw-w64 for the DLL, the native one for the .so) beside the
 * benchmark programs. */
#ifndef BRENLOW_BENCH_COPY_FLOOR_H
#define BRENLOW_BENCH_COPY_FLOOR_H

#include <stddef.h>
#include <stdint.h>

#include "brenlow_native_tools.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The lines of one record, as offsets into the text it came from. */
typedef struct CopyFloorPlan {
  const char* text;
  uint32_t count;
  size_t* offsets;
  uint32_t* lengths;
} CopyFloorPlan;

/* Finds each line of `record` in `text` (`size` bytes), in order. Returns 0
 * and fills `plan` (which then refers to `text`), or -1 when a line is not
 * found there or memory runs out. */
int copy_floor_plan(CopyFloorPlan* plan, const char* text, size_t size, const WrappedLines* record);
void copy_floor_plan_release(CopyFloorPlan* plan);

/* A record laid out as `wrap` lays it out, with copies of the planned lines.
 * Ends the process when memory runs out, as the library does. */
WrappedLines* copy_floor_copy(const CopyFloorPlan* plan);
void copy_floor_free(WrappedLines* record);

#ifdef __cplusplus
}
#endif

#endif /* BRENLOW_BENCH_COPY_FLOOR_H */
