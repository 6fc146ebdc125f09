/* Runs the shared case file against an installed brenlow_native_tools.
 *
 *   wrap_cases CASES_FILE
 *
 * Prints each failing case and a closing "N passed, N failed"; exits 1 when a
 * case fails and 2 when the file cannot be read or parsed. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <brenlow_native_tools.h>

/* A decoded field. data is malloc'd and freed by the caller; size leaves out the NUL that
   unescape() appends. */
typedef struct {
  char* data;
  size_t size;
} Bytes;

/* Gives 0 to 15 for a hexadecimal digit of either case and -1 for other characters, which callers
   test before using the value. */
static int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/* Picks the shortest UTF-8 form by the size of cp and returns its byte count, adding no NUL. The
   range is not checked here; unescape() has already refused values above 0x10FFFF. For example,
   0x20AC falls in the three-byte form and gives E2 82 AC. */
static size_t put_utf8(unsigned long cp, char* out) {
  if (cp < 0x80) {
    out[0] = (char)cp;
    return 1;
  }
  if (cp < 0x800) {
    out[0] = (char)(0xC0 | (cp >> 6));
    out[1] = (char)(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = (char)(0xE0 | (cp >> 12));
    out[1] = (char)(0x80 | ((cp >> 6) & 0x3F));
    out[2] = (char)(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = (char)(0xF0 | (cp >> 18));
  out[1] = (char)(0x80 | ((cp >> 12) & 0x3F));
  out[2] = (char)(0x80 | ((cp >> 6) & 0x3F));
  out[3] = (char)(0x80 | (cp & 0x3F));
  return 4;
}

/* Decodes the escapes of field [begin, end) into a new NUL-terminated buffer.
 * Returns 0 on a malformed escape. */
static int unescape(const char* begin, const char* end, Bytes* out) {
  /* No escape writes more bytes than it takes up in the field, so the field's length plus one for
     the NUL is always enough, and the writes below need no bounds checks. */
  out->data = malloc((size_t)(end - begin) + 1);
  out->size = 0;
  if (out->data == NULL) return 0;
  for (const char* p = begin; p < end; ++p) {
    if (*p != '\\') {
      out->data[out->size++] = *p;
      continue;
    }
    if (++p == end) return 0;
    switch (*p) {
      case '\\':
        out->data[out->size++] = '\\';
        break;
      case 't':
        out->data[out->size++] = '\t';
        break;
      case 'n':
        out->data[out->size++] = '\n';
        break;
      case 'r':
        out->data[out->size++] = '\r';
        break;
      case 'x':
        /* p stands on the x, so three bytes must remain, counting it. Moving p by 2 leaves it on
           the second digit, and the loop's own step goes past it. */
        if (end - p < 3 || hex_digit(p[1]) < 0 || hex_digit(p[2]) < 0) return 0;
        out->data[out->size++] = (char)(hex_digit(p[1]) * 16 + hex_digit(p[2]));
        p += 2;
        break;
      case 'u': {
        /* \u{H...} takes at most 8 bytes of the field and writes at most 4. */
        unsigned long cp = 0;
        int digits = 0;
        if (++p == end || *p != '{') return 0;
        for (++p; p < end && *p != '}'; ++p, ++digits) {
          /* A seventh digit is refused before it is added, so cp stays within 24 bits and cannot
             overflow. */
          if (hex_digit(*p) < 0 || digits == 6) return 0;
          cp = cp * 16 + (unsigned long)hex_digit(*p);
        }
        /* Reaching end here means the closing brace is absent. Otherwise p rests on the brace,
           which the outer loop steps over. */
        if (p == end || digits == 0 || cp > 0x10FFFF) return 0;
        out->size += put_utf8(cp, out->data + out->size);
        break;
      }
      default:
        return 0;
    }
  }
  out->data[out->size] = '\0';
  return 1;
}

/* Returns the whole file in a malloc'd buffer for the caller to free, or NULL if opening or
   allocation fails. The data is not NUL-terminated, so readers must go by *size. */
static char* read_file(const char* path, size_t* size) {
  FILE* in = fopen(path, "rb");
  if (in == NULL) return NULL;
  size_t capacity = 1 << 16;
  char* data = malloc(capacity);
  *size = 0;
  for (size_t n; data != NULL && (n = fread(data + *size, 1, capacity - *size, in)) > 0;) {
    *size += n;
    /* Growing as soon as the buffer is full keeps the next fread() request above zero bytes; a
       request for none would return 0 and look like the end of the file. */
    if (*size == capacity) {
      char* bigger = realloc(data, capacity *= 2);
      if (bigger == NULL) free(data);
      data = bigger;
    }
  }
  fclose(in);
  return data;
}

/* Splits [begin, end) at tabs into at most max fields; returns the count. */
static size_t split_fields(const char* begin, const char* end, const char** starts,
                           const char** ends, size_t max) {
  size_t count = 0;
  for (const char* p = begin;; ++p) {
    if (p == end || *p == '\t') {
      /* One more field than fits is reported as max + 1 without writing past the arrays, so the
         caller can tell it from exactly max. */
      if (count == max) return max + 1;
      starts[count] = begin;
      ends[count++] = p;
      begin = p + 1;
      if (p == end) return count;
    }
  }
}

enum { kMaxFields = 64 };

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s CASES_FILE\n", argv[0]);
    return 2;
  }
  size_t size = 0;
  char* file = read_file(argv[1], &size);
  if (file == NULL) {
    fprintf(stderr, "cannot read %s\n", argv[1]);
    return 2;
  }
  int passed = 0, failed = 0, number = 0;
  /* number advances on skipped lines too, so number + 1 in messages is the one-based line of the
     file. */
  for (const char* line = file; line < file + size; ++number) {
    const char* eol = memchr(line, '\n', (size_t)(file + size - line));
    /* A last line without a line feed ends at the end of the data; next then lies beyond it and
       stops the loop. */
    if (eol == NULL) eol = file + size;
    const char* next = eol + 1;
    if (line == eol || *line == '#') {
      line = next;
      continue;
    }
    const char *starts[kMaxFields], *ends[kMaxFields];
    const size_t fields = split_fields(line, eol, starts, ends, kMaxFields);
    if (fields < 4 || fields > kMaxFields) {
      fprintf(stderr, "%s:%d: malformed case\n", argv[1], number + 1);
      return 2;
    }
    /* The fields are name, width, text, then a line count or the word null, then the wanted lines.
       A count of 0 is a different expectation from null: a result that holds no lines. */
    const int is_null =
        fields == 4 && ends[3] - starts[3] == 4 && memcmp(starts[3], "null", 4) == 0;
    const unsigned long want_count = is_null ? 0 : strtoul(starts[3], NULL, 10);
    if (!is_null && fields != 4 + want_count) {
      fprintf(stderr, "%s:%d: %lu lines announced, %zu given\n", argv[1], number + 1, want_count,
              fields - 4);
      return 2;
    }
    const int name_length = (int)(ends[0] - starts[0]);
    const unsigned long width = strtoul(starts[1], NULL, 10);
    Bytes text;
    if (!unescape(starts[2], ends[2], &text)) {
      fprintf(stderr, "%s:%d: bad escape in the text\n", argv[1], number + 1);
      return 2;
    }

    WrappedLines* result = wrap(text.data, (uint32_t)width);
    const char* problem = NULL;
    if (is_null || result == NULL) {
      if (is_null != (result == NULL)) problem = is_null ? "expected null" : "unexpected null";
    } else if (result->count != want_count) {
      problem = "wrong line count";
    } else {
      /* The count matched want_count and fields is 4 + want_count, so starts[4 + i] is always a
         field of this case. */
      for (uint32_t i = 0; i < result->count && problem == NULL; ++i) {
        Bytes want;
        if (!unescape(starts[4 + i], ends[4 + i], &want)) {
          fprintf(stderr, "%s:%d: bad escape in line %u\n", argv[1], number + 1, i + 1);
          return 2;
        }
        if (strlen(result->lines[i]) != want.size ||
            memcmp(result->lines[i], want.data, want.size) != 0)
          problem = "a line differs";
        free(want.data);
      }
    }
    if (problem == NULL) {
      ++passed;
    } else {
      ++failed;
      printf("FAIL %.*s: %s; got", name_length, starts[0], problem);
      if (result == NULL) printf(" null");
      for (uint32_t i = 0; result != NULL && i < result->count; ++i)
        printf(" \xC2\xAB%s\xC2\xBB", result->lines[i]);
      printf("\n");
    }
    wrap_free(result);
    free(text.data);
    line = next;
  }
  free(file);
  /* A cut-off or wrong file could otherwise pass with few or no cases run; 39 cases add a failure,
     40 do not. */
  if (passed + failed < 40) {
    printf("FAIL only %d cases: is this the whole case file?\n", passed + failed);
    ++failed;
  }
  printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
