// Reading NUL-terminated text a whole aligned block at a time.
#pragma once

// The blocks read a block at a time may extend past the NUL that ends the
// text, but an aligned block never crosses a page boundary, so the reads
// cannot fault; the C runtime's strlen relies on the same. The sanitizers
// would report the bytes after the NUL as outside the text's allocation, or
// as racing with whoever owns them, so they are not asked to watch the
// functions that make these reads.
#define BRENLOW_READS_WHOLE_BLOCKS __attribute__((no_sanitize("address", "thread")))
