/* The native library's lines for the wasm differential test
 * (differential.test.js): reads requests from standard input, each a
 * width and a length (unsigned 32-bit, little-endian) and that many bytes
 * of text, and writes for each the lines `wrap` gives: their count
 * (0xFFFFFFFF for a null result), then each line's length and bytes. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "brenlow_native_tools.h"

static int read_word(uint32_t* word) {
  unsigned char bytes[4];
  if (fread(bytes, 1, 4, stdin) != 4) return 0;
  *word = (uint32_t)bytes[0] | (uint32_t)bytes[1] << 8 | (uint32_t)bytes[2] << 16 |
          (uint32_t)bytes[3] << 24;
  return 1;
}

static void write_word(uint32_t word) {
  const unsigned char bytes[4] = {(unsigned char)word, (unsigned char)(word >> 8),
                                  (unsigned char)(word >> 16), (unsigned char)(word >> 24)};
  fwrite(bytes, 1, 4, stdout);
}

int main(void) {
  uint32_t width, length;
  while (read_word(&width)) {
    if (!read_word(&length)) return 2;
    char* text = malloc((size_t)length + 1);
    if (text == NULL || fread(text, 1, length, stdin) != length) return 2;
    text[length] = '\0';
    WrappedLines* record = wrap(text, width);
    if (record == NULL) {
      write_word(UINT32_MAX);
    } else {
      write_word(record->count);
      for (uint32_t i = 0; i < record->count; ++i) {
        const size_t size = strlen(record->lines[i]);
        write_word((uint32_t)size);
        fwrite(record->lines[i], 1, size, stdout);
      }
      wrap_free(record);
    }
    free(text);
  }
  return fflush(stdout) == 0 ? 0 : 1;
}
