/* A host of brenlow_native_tools, written the way a real one is: the library
 * is loaded at run time by its file name, `wrap` and `wrap_free` are looked
 * up by name, and the record is read at its field offsets (declared here,
 * not taken from the library header). One source for every platform the
 * tests run it on, the Windows DLL under Wine (LoadLibraryW) and the Linux
 * library cross-built for other processors under qemu-user (dlopen); only
 * the platform section differs.
 *
 *   wrap_cases_host path/to/wrap_cases.tsv
 *
 * The library must be the copy next to the program. Runs every case of the
 * shared case file, then the null-pointer checks and a hand-off of records
 * between threads. Prints one line per failing case and closes with
 * "N passed, N failed"; exits with 1 on any failure. */
#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <wchar.h>
#else
#define _GNU_SOURCE /* dladdr, and the POSIX functions under C11 */
#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <unistd.h>
#endif

#include <stdatomic.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* ---- The interface as a host declares it ---------------------------------- */

/* WrappedLines: 16 bytes, alignment 8.
 *   offset 0   char**   lines     `count` pointers to NUL-terminated UTF-8 lines
 *   offset 8   uint32_t count
 *   offset 12  uint32_t capacity  always equal to count */
enum {
  kRecordSize = 16,
  kRecordAlignment = 8,
  kLinesOffset = 0,
  kCountOffset = 8,
  kCapacityOffset = 12,
};

typedef struct HostWrappedLines {
  char** lines;
  uint32_t count;
  uint32_t capacity;
} HostWrappedLines;

_Static_assert(sizeof(HostWrappedLines) == kRecordSize, "record size");
_Static_assert(_Alignof(HostWrappedLines) == kRecordAlignment, "record alignment");
_Static_assert(offsetof(HostWrappedLines, lines) == kLinesOffset, "lines offset");
_Static_assert(offsetof(HostWrappedLines, count) == kCountOffset, "count offset");
_Static_assert(offsetof(HostWrappedLines, capacity) == kCapacityOffset, "capacity offset");

typedef void* (*WrapFn)(const char* text, uint32_t width);
typedef void (*WrapFreeFn)(void* record);

static WrapFn wrap;
static WrapFreeFn wrap_free;

/* Reads the fields at their offsets, as an FFI host does. */
static HostWrappedLines read_record(const void* record) {
  const unsigned char* base = (const unsigned char*)record;
  HostWrappedLines fields;
  memcpy(&fields.lines, base + kLinesOffset, sizeof fields.lines);
  memcpy(&fields.count, base + kCountOffset, sizeof fields.count);
  memcpy(&fields.capacity, base + kCapacityOffset, sizeof fields.capacity);
  return fields;
}

/* ---- Results --------------------------------------------------------------- */

static int passed;
static int failed;
/* What runs now, named in the message when the process crashes. */
static const char* volatile current_check = "start";

static void report(const char* name, int ok, const char* detail) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    printf("FAIL %s: %s\n", name, detail);
  }
}

static void print_totals(void) {
  printf("%d passed, %d failed\n", passed, failed);
  fflush(stdout);
}

/* ---- The platform: loading the library, crashes, threads -------------------- */

/* load_library() sets `wrap` and `wrap_free`, or writes why it cannot to
 * `why`. report_crashes() makes a crash print a FAIL line for the check that
 * runs and the totals. Threads run a `void body(void*)`; semaphores are the
 * only synchronisation the hand-off needs (one with a count of 1 is its
 * lock). */
typedef void (*ThreadBody)(void* argument);

#if defined(_WIN32)

static LONG WINAPI on_crash(EXCEPTION_POINTERS* info) {
  printf("FAIL %s: crashed with exception 0x%08lX\n", current_check,
         (unsigned long)info->ExceptionRecord->ExceptionCode);
  ++failed;
  print_totals();
  ExitProcess(1);
  return EXCEPTION_EXECUTE_HANDLER;
}

static void report_crashes(void) {
  SetUnhandledExceptionFilter(on_crash);
}

/* The directory part of a module's path, in `out`. */
static void module_directory(HMODULE module, wchar_t* out, DWORD size) {
  DWORD n = GetModuleFileNameW(module, out, size);
  if (n == 0 || n == size) n = 0;
  out[n] = L'\0';
  wchar_t* slash = wcsrchr(out, L'\\');
  if (slash != NULL) *slash = L'\0';
}

/* Room for the messages of load_library(), a path among them. */
enum { kLoadMessageSize = 4 * MAX_PATH + 128 };

/* By module name, as the standard search order finds it. */
static int load_library(char* why, size_t size) {
  wchar_t exe_dir[MAX_PATH + 1];
  wchar_t dll_dir[MAX_PATH + 1];
  HMODULE module = LoadLibraryW(L"brenlow_native_tools");
  if (module == NULL) {
    snprintf(why, size, "LoadLibraryW(L\"brenlow_native_tools\") failed, error %lu",
             (unsigned long)GetLastError());
    return 0;
  }
  /* Casting a FARPROC to another function pointer type is how GetProcAddress
   * is meant to be used; go through void* to keep -Wcast-function-type calm. */
  wrap = (WrapFn)(void*)GetProcAddress(module, "wrap");
  wrap_free = (WrapFreeFn)(void*)GetProcAddress(module, "wrap_free");
  if (wrap == NULL || wrap_free == NULL) {
    snprintf(why, size, "GetProcAddress found no wrap or no wrap_free");
    return 0;
  }
  module_directory(NULL, exe_dir, MAX_PATH + 1);
  module_directory(module, dll_dir, MAX_PATH + 1);
  if (exe_dir[0] == L'\0' || _wcsicmp(exe_dir, dll_dir) != 0) {
    snprintf(why, size, "loaded a brenlow_native_tools.dll from another directory: %ls", dll_dir);
    return 0;
  }
  return 1;
}

typedef struct Thread {
  HANDLE handle;
  ThreadBody body;
  void* argument;
} Thread;

static DWORD WINAPI thread_entry(LPVOID thread) {
  Thread* t = thread;
  t->body(t->argument);
  return 0;
}

static int thread_start(Thread* t, ThreadBody body, void* argument) {
  t->body = body;
  t->argument = argument;
  t->handle = CreateThread(NULL, 0, thread_entry, t, 0, NULL);
  return t->handle != NULL;
}

static void thread_join(Thread* t) {
  WaitForSingleObject(t->handle, INFINITE);
  CloseHandle(t->handle);
}

typedef HANDLE Semaphore;

static int semaphore_init(Semaphore* s, int count) {
  *s = CreateSemaphoreW(NULL, count, 0x7FFFFFFF, NULL);
  return *s != NULL;
}
static void semaphore_wait(Semaphore* s) {
  WaitForSingleObject(*s, INFINITE);
}
static void semaphore_post(Semaphore* s) {
  ReleaseSemaphore(*s, 1, NULL);
}
static void semaphore_destroy(Semaphore* s) {
  CloseHandle(*s);
}

#else /* POSIX */

/* Only async-signal-safe calls from here on: write() of text and numbers. */
static void write_text(const char* text) {
  for (size_t left = strlen(text); left > 0;) {
    ssize_t n = write(STDOUT_FILENO, text, left);
    if (n <= 0) return;
    text += n;
    left -= (size_t)n;
  }
}

static void write_number(long value) {
  char digits[24];
  size_t at = sizeof digits;
  digits[--at] = '\0';
  do {
    digits[--at] = (char)('0' + value % 10);
    value /= 10;
  } while (value > 0 && at > 0);
  write_text(digits + at);
}

static void on_crash(int signal_number) {
  ++failed;
  write_text("FAIL ");
  write_text(current_check);
  write_text(": crashed with signal ");
  write_number(signal_number);
  write_text("\n");
  write_number(passed);
  write_text(" passed, ");
  write_number(failed);
  write_text(" failed\n");
  _exit(1);
}

static void report_crashes(void) {
  static const int signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
  struct sigaction action;
  /* Whole lines only in stdout's buffer, so that what the handler writes
   * comes after everything printed before. */
  setvbuf(stdout, NULL, _IOLBF, 0);
  memset(&action, 0, sizeof action);
  action.sa_handler = on_crash;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < sizeof signals / sizeof signals[0]; ++i)
    sigaction(signals[i], &action, NULL);
}

/* The directory part of `path`, in place. */
static void directory_of(char* path) {
  char* slash = strrchr(path, '/');
  if (slash != NULL) *slash = '\0';
}

/* Room for the messages of load_library(), a path among them. */
enum { kLoadMessageSize = PATH_MAX + 128 };

/* By file name, as the dynamic loader finds it (the program's run path is
 * its own directory). */
static int load_library(char* why, size_t size) {
  char program[PATH_MAX];
  char library[PATH_MAX];
  Dl_info info;
  void* handle = dlopen("libbrenlow_native_tools.so", RTLD_NOW | RTLD_LOCAL);
  if (handle == NULL) {
    snprintf(why, size, "dlopen(\"libbrenlow_native_tools.so\") failed: %s", dlerror());
    return 0;
  }
  /* POSIX makes the object pointer that dlsym returns convertible to a
   * function pointer. */
  wrap = (WrapFn)dlsym(handle, "wrap");
  wrap_free = (WrapFreeFn)dlsym(handle, "wrap_free");
  if (wrap == NULL || wrap_free == NULL) {
    snprintf(why, size, "dlsym found no wrap or no wrap_free");
    return 0;
  }
  ssize_t n = readlink("/proc/self/exe", program, sizeof program);
  if (n <= 0 || (size_t)n == sizeof program || dladdr((void*)wrap, &info) == 0 ||
      info.dli_fname == NULL || realpath(info.dli_fname, library) == NULL) {
    snprintf(why, size, "cannot tell where the program and the library lie");
    return 0;
  }
  program[n] = '\0';
  directory_of(program);
  directory_of(library);
  if (strcmp(program, library) != 0) {
    snprintf(why, size, "loaded a libbrenlow_native_tools.so from another directory: %s", library);
    return 0;
  }
  return 1;
}

typedef struct Thread {
  pthread_t handle;
  ThreadBody body;
  void* argument;
} Thread;

static void* thread_entry(void* thread) {
  Thread* t = thread;
  t->body(t->argument);
  return NULL;
}

static int thread_start(Thread* t, ThreadBody body, void* argument) {
  t->body = body;
  t->argument = argument;
  return pthread_create(&t->handle, NULL, thread_entry, t) == 0;
}

static void thread_join(Thread* t) {
  pthread_join(t->handle, NULL);
}

typedef sem_t Semaphore;

static int semaphore_init(Semaphore* s, int count) {
  return sem_init(s, 0, (unsigned)count) == 0;
}
static void semaphore_wait(Semaphore* s) {
  while (sem_wait(s) != 0 && errno == EINTR) {
  }
}
static void semaphore_post(Semaphore* s) {
  sem_post(s);
}
static void semaphore_destroy(Semaphore* s) {
  sem_destroy(s);
}

#endif

/* ---- Byte strings and messages --------------------------------------------- */

typedef struct Bytes {
  char* data;
  size_t size;
} Bytes;

typedef struct Text {
  char buffer[1024];
  size_t length;
} Text;

static void text_add(Text* text, const char* part) {
  size_t room = sizeof text->buffer - 1 - text->length;
  size_t n = strlen(part);
  if (n > room) n = room;
  memcpy(text->buffer + text->length, part, n);
  text->length += n;
  text->buffer[text->length] = '\0';
}

/* Appends `bytes` quoted, with everything outside printable ASCII escaped as
 * in the case file, so messages show exactly what differs. */
static void text_add_quoted(Text* text, const char* bytes, size_t size) {
  char piece[8];
  text_add(text, "\"");
  for (size_t i = 0; i < size; ++i) {
    unsigned char c = (unsigned char)bytes[i];
    if (c == '\\') {
      strcpy(piece, "\\\\");
    } else if (c == '"') {
      strcpy(piece, "\\\"");
    } else if (c == '\t') {
      strcpy(piece, "\\t");
    } else if (c == '\n') {
      strcpy(piece, "\\n");
    } else if (c == '\r') {
      strcpy(piece, "\\r");
    } else if (c >= 0x20 && c < 0x7F) {
      piece[0] = (char)c;
      piece[1] = '\0';
    } else {
      snprintf(piece, sizeof piece, "\\x%02X", c);
    }
    text_add(text, piece);
  }
  text_add(text, "\"");
}

/* ---- The case file ---------------------------------------------------------- */

typedef struct Case {
  char name[128];
  int line_number;
  const char* error; /* set when the line is not a valid case */
  uint32_t width;
  Bytes text;
  int expect_null;
  uint32_t count;
  Bytes* lines;
} Case;

static int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/* Decodes one escaped field into a fresh buffer (NUL-terminated beyond `size`).
 * Returns an error message, or NULL when the field is well-formed. Escaped
 * forms are never shorter than what they stand for, so the field's length is
 * enough room. */
static const char* unescape(const char* field, size_t length, Bytes* out) {
  char* data = malloc(length + 1);
  size_t n = 0;
  out->data = data;
  out->size = 0;
  if (data == NULL) return "out of memory";
  for (size_t i = 0; i < length; ++i) {
    if (field[i] != '\\') {
      data[n++] = field[i];
      continue;
    }
    if (++i == length) return "backslash at the end of a field";
    switch (field[i]) {
      case '\\':
        data[n++] = '\\';
        break;
      case 't':
        data[n++] = '\t';
        break;
      case 'n':
        data[n++] = '\n';
        break;
      case 'r':
        data[n++] = '\r';
        break;
      case 'x': {
        int high = i + 1 < length ? hex_value(field[i + 1]) : -1;
        int low = i + 2 < length ? hex_value(field[i + 2]) : -1;
        if (high < 0 || low < 0) return "\\x needs two hex digits";
        data[n++] = (char)(high * 16 + low);
        i += 2;
        break;
      }
      case 'u': {
        uint32_t cp = 0;
        size_t digits = 0;
        if (i + 1 >= length || field[i + 1] != '{') return "\\u needs {";
        for (i += 2; i < length && field[i] != '}'; ++i, ++digits) {
          int v = hex_value(field[i]);
          if (v < 0 || digits == 6) return "\\u{...} needs one to six hex digits";
          cp = cp * 16 + (uint32_t)v;
        }
        if (i == length || digits == 0) return "\\u{...} needs one to six hex digits and }";
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return "\\u{...} is no scalar value";
        if (cp < 0x80) {
          data[n++] = (char)cp;
        } else if (cp < 0x800) {
          data[n++] = (char)(0xC0 | (cp >> 6));
          data[n++] = (char)(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
          data[n++] = (char)(0xE0 | (cp >> 12));
          data[n++] = (char)(0x80 | ((cp >> 6) & 0x3F));
          data[n++] = (char)(0x80 | (cp & 0x3F));
        } else {
          data[n++] = (char)(0xF0 | (cp >> 18));
          data[n++] = (char)(0x80 | ((cp >> 12) & 0x3F));
          data[n++] = (char)(0x80 | ((cp >> 6) & 0x3F));
          data[n++] = (char)(0x80 | (cp & 0x3F));
        }
        break;
      }
      default:
        return "unknown escape";
    }
  }
  data[n] = '\0';
  out->size = n;
  return NULL;
}

/* A decimal number of 1 to 10 digits that fits 32 bits. */
static int parse_u32(const char* field, size_t length, uint32_t* out) {
  uint64_t value = 0;
  if (length == 0 || length > 10) return 0;
  for (size_t i = 0; i < length; ++i) {
    if (field[i] < '0' || field[i] > '9') return 0;
    value = value * 10 + (uint64_t)(field[i] - '0');
  }
  if (value > UINT32_MAX) return 0;
  *out = (uint32_t)value;
  return 1;
}

enum { kMaxFields = 64 };

/* Fills `c` from one line of the file (without its line break). */
static void parse_case(char* line, size_t length, int line_number, Case* c) {
  const char* field[kMaxFields];
  size_t field_length[kMaxFields];
  size_t fields = 0;
  size_t start = 0;
  memset(c, 0, sizeof *c);
  c->line_number = line_number;
  for (size_t i = 0; i <= length; ++i) {
    if (i < length && line[i] != '\t') continue;
    if (fields == kMaxFields) {
      c->error = "too many fields";
      return;
    }
    field[fields] = line + start;
    field_length[fields] = i - start;
    ++fields;
    start = i + 1;
  }
  if (field_length[0] == 0 || field_length[0] >= sizeof c->name) {
    snprintf(c->name, sizeof c->name, "line_%d", line_number);
    c->error = "no name";
    return;
  }
  memcpy(c->name, field[0], field_length[0]);
  if (fields < 4) {
    c->error = "fewer than four fields";
    return;
  }
  if (!parse_u32(field[1], field_length[1], &c->width)) {
    c->error = "width is not a 32-bit unsigned number";
    return;
  }
  if ((c->error = unescape(field[2], field_length[2], &c->text)) != NULL) return;
  if (field_length[3] == 4 && memcmp(field[3], "null", 4) == 0) {
    c->expect_null = 1;
    if (fields != 4) c->error = "fields after null";
    return;
  }
  if (!parse_u32(field[3], field_length[3], &c->count)) {
    c->error = "expected is neither null nor a line count";
    return;
  }
  if (fields != 4 + (size_t)c->count) {
    c->error = "the line count does not match the number of line fields";
    return;
  }
  c->lines = calloc(c->count == 0 ? 1 : c->count, sizeof *c->lines);
  if (c->lines == NULL) {
    c->error = "out of memory";
    return;
  }
  for (uint32_t i = 0; i < c->count; ++i)
    if ((c->error = unescape(field[4 + i], field_length[4 + i], &c->lines[i])) != NULL) return;
}

static void free_case(Case* c) {
  free(c->text.data);
  if (c->lines != NULL)
    for (uint32_t i = 0; i < c->count; ++i)
      free(c->lines[i].data);
  free(c->lines);
}

static int read_file(const char* path, Bytes* out) {
  FILE* file = fopen(path, "rb");
  long size;
  if (file == NULL) return 0;
  if (fseek(file, 0, SEEK_END) != 0 || (size = ftell(file)) < 0 || fseek(file, 0, SEEK_SET) != 0 ||
      (out->data = malloc((size_t)size + 1)) == NULL) {
    fclose(file);
    return 0;
  }
  out->size = fread(out->data, 1, (size_t)size, file);
  fclose(file);
  out->data[out->size] = '\0';
  return out->size == (size_t)size;
}

/* Parses every case line of the file. Comment and empty lines are skipped; a
 * line break may be LF or CRLF. */
static Case* read_cases(Bytes* file, size_t* count) {
  size_t capacity = 64;
  Case* cases = malloc(capacity * sizeof *cases);
  int line_number = 0;
  *count = 0;
  for (size_t start = 0; cases != NULL && start < file->size;) {
    char* line = file->data + start;
    char* end = memchr(line, '\n', file->size - start);
    size_t length = end != NULL ? (size_t)(end - line) : file->size - start;
    start += length + 1;
    ++line_number;
    if (length > 0 && line[length - 1] == '\r') --length;
    if (length == 0 || line[0] == '#') continue;
    if (*count == capacity) {
      Case* grown = realloc(cases, 2 * capacity * sizeof *cases);
      if (grown == NULL) break;
      cases = grown;
      capacity *= 2;
    }
    parse_case(line, length, line_number, &cases[(*count)++]);
  }
  return cases;
}

/* ---- Checking one result ---------------------------------------------------- */

/* Describes the lines of a record ("null" or "2 [\"aa\", \"bb\"]"). */
static void text_add_record(Text* text, const void* record) {
  char number[16];
  if (record == NULL) {
    text_add(text, "null");
    return;
  }
  HostWrappedLines r = read_record(record);
  snprintf(number, sizeof number, "%lu [", (unsigned long)r.count);
  text_add(text, number);
  for (uint32_t i = 0; i < r.count && r.lines != NULL; ++i) {
    if (i > 0) text_add(text, ", ");
    if (r.lines[i] == NULL)
      text_add(text, "(null pointer)");
    else
      text_add_quoted(text, r.lines[i], strlen(r.lines[i]));
  }
  text_add(text, "]");
}

static void text_add_expected(Text* text, const Case* c) {
  char number[16];
  if (c->expect_null) {
    text_add(text, "null");
    return;
  }
  snprintf(number, sizeof number, "%lu [", (unsigned long)c->count);
  text_add(text, number);
  for (uint32_t i = 0; i < c->count; ++i) {
    if (i > 0) text_add(text, ", ");
    text_add_quoted(text, c->lines[i].data, c->lines[i].size);
  }
  text_add(text, "]");
}

/* Checks the record's shape: alignment, count == capacity, no null pointers
 * where lines must be. Returns the problem, or NULL. */
static const char* shape_problem(const void* record) {
  if ((uintptr_t)record % kRecordAlignment != 0) return "the record is not 8-byte aligned";
  HostWrappedLines r = read_record(record);
  if (r.capacity != r.count) return "capacity differs from count";
  if (r.count == 0) return NULL; /* `lines` must not be read through */
  if (r.lines == NULL) return "lines is a null pointer while count is not 0";
  for (uint32_t i = 0; i < r.count; ++i)
    if (r.lines[i] == NULL) return "a line is a null pointer";
  return NULL;
}

/* Compares `record` with what the case expects; on a difference writes the
 * message to `why` and returns 0. A record of the wrong shape is described by
 * its fields only: its lines may not be readable. */
static int matches(const Case* c, const void* record, Text* why) {
  const char* problem = record != NULL ? shape_problem(record) : NULL;
  int same;
  if (problem != NULL) {
    same = 0;
  } else if (record == NULL || c->expect_null) {
    same = (record == NULL) == (c->expect_null != 0);
  } else {
    HostWrappedLines r = read_record(record);
    same = r.count == c->count;
    for (uint32_t i = 0; same && i < r.count; ++i)
      same = strlen(r.lines[i]) == c->lines[i].size &&
             memcmp(r.lines[i], c->lines[i].data, c->lines[i].size) == 0;
  }
  if (same) return 1;
  if (problem != NULL) {
    char fields[64];
    HostWrappedLines r = read_record(record);
    snprintf(fields, sizeof fields, ": got count %lu, capacity %lu", (unsigned long)r.count,
             (unsigned long)r.capacity);
    text_add(why, problem);
    text_add(why, fields);
  } else {
    text_add(why, "got ");
    text_add_record(why, record);
  }
  text_add(why, ", expected ");
  text_add_expected(why, c);
  return 0;
}

/* The text as wrap receives it: the decoded bytes, a \x00 among them included,
 * followed by a terminating NUL (the decoder leaves one after them). */
static const char* input_of(const Case* c) {
  return c->text.data;
}

static void run_case(const Case* c) {
  Text why = {{0}, 0};
  current_check = c->name;
  if (c->error != NULL) {
    char where[160];
    snprintf(where, sizeof where, "line %d of the case file: %s", c->line_number, c->error);
    report(c->name, 0, where);
    return;
  }
  void* record = wrap(input_of(c), c->width);
  int ok = matches(c, record, &why);
  wrap_free(record);
  report(c->name, ok, why.buffer);
}

/* ---- Null pointers ------------------------------------------------------------ */

static void check_null_text(void) {
  static const uint32_t widths[] = {0, 1, 10, UINT32_MAX};
  char why[96] = "";
  current_check = "null_text";
  for (size_t i = 0; i < sizeof widths / sizeof widths[0]; ++i) {
    void* record = wrap(NULL, widths[i]);
    if (record != NULL) {
      snprintf(why, sizeof why, "wrap(NULL, %lu) returned a record", (unsigned long)widths[i]);
      wrap_free(record);
      break;
    }
  }
  report("null_text", why[0] == '\0', why);
}

static void check_free_null(void) {
  /* Fails by crashing: the exception handler reports it. */
  current_check = "wrap_free_null";
  wrap_free(NULL);
  wrap_free(NULL);
  report("wrap_free_null", 1, "");
}

/* ---- Records handed between threads ------------------------------------------ */

/* Producer threads wrap the cases over and over and pass each record through a
 * bounded queue to consumer threads, which compare it with the record made for
 * the same case on the main thread and free it. */
enum { kProducers = 4, kConsumers = 3, kRounds = 40, kQueueSlots = 32 };

typedef struct Item {
  void* record; /* NULL with case_index -1 tells a consumer to stop */
  int case_index;
} Item;

typedef struct HandOff {
  const Case* cases;
  size_t case_count;
  void** reference; /* the main thread's record per case */
  Item queue[kQueueSlots];
  size_t head;
  size_t tail;
  Semaphore lock; /* a count of 1: one thread at a time moves head or tail */
  Semaphore free_slots;
  Semaphore filled_slots;
  atomic_long made;
  atomic_long freed;
  atomic_long mismatches;
  char first_mismatch[512];
} HandOff;

static void put(HandOff* h, Item item) {
  semaphore_wait(&h->free_slots);
  semaphore_wait(&h->lock);
  h->queue[h->tail] = item;
  h->tail = (h->tail + 1) % kQueueSlots;
  semaphore_post(&h->lock);
  semaphore_post(&h->filled_slots);
}

static Item take(HandOff* h) {
  Item item;
  semaphore_wait(&h->filled_slots);
  semaphore_wait(&h->lock);
  item = h->queue[h->head];
  h->head = (h->head + 1) % kQueueSlots;
  semaphore_post(&h->lock);
  semaphore_post(&h->free_slots);
  return item;
}

static void note_mismatch(HandOff* h, const char* name, const char* what) {
  if (atomic_fetch_add(&h->mismatches, 1) == 0)
    snprintf(h->first_mismatch, sizeof h->first_mismatch, "%s: %s", name, what);
}

static int same_record(const void* a, const void* b) {
  if (a == NULL || b == NULL) return a == b;
  if (shape_problem(a) != NULL) return 0;
  HostWrappedLines x = read_record(a);
  HostWrappedLines y = read_record(b);
  if (x.count != y.count) return 0;
  for (uint32_t i = 0; i < x.count; ++i)
    if (strcmp(x.lines[i], y.lines[i]) != 0) return 0;
  return 1;
}

static void produce(void* argument) {
  HandOff* h = argument;
  for (int round = 0; round < kRounds; ++round) {
    for (size_t i = 0; i < h->case_count; ++i) {
      const Case* c = &h->cases[i];
      if (c->error != NULL) continue;
      void* record = wrap(input_of(c), c->width);
      if ((record == NULL) != (h->reference[i] == NULL)) {
        note_mismatch(h, c->name, "null on one thread but not on another");
        wrap_free(record);
        continue;
      }
      if (record == NULL) continue;
      atomic_fetch_add(&h->made, 1);
      Item item = {record, (int)i};
      put(h, item);
    }
  }
}

static void consume(void* argument) {
  HandOff* h = argument;
  for (;;) {
    Item item = take(h);
    if (item.case_index < 0) return;
    if (!same_record(item.record, h->reference[item.case_index]))
      note_mismatch(h, h->cases[item.case_index].name, "differs from the main thread's record");
    wrap_free(item.record);
    atomic_fetch_add(&h->freed, 1);
  }
}

static void check_threads(const Case* cases, size_t case_count) {
  static HandOff h; /* large: keep it off the stack */
  Thread producers[kProducers];
  Thread consumers[kConsumers];
  char why[640] = "";
  int started = 1;
  current_check = "threads_hand_off_records";
  h.cases = cases;
  h.case_count = case_count;
  h.head = h.tail = 0;
  atomic_init(&h.made, 0);
  atomic_init(&h.freed, 0);
  atomic_init(&h.mismatches, 0);
  h.reference = calloc(case_count == 0 ? 1 : case_count, sizeof *h.reference);
  if (h.reference == NULL || !semaphore_init(&h.lock, 1) ||
      !semaphore_init(&h.free_slots, kQueueSlots) || !semaphore_init(&h.filled_slots, 0)) {
    report("threads_hand_off_records", 0, "could not set up the queue");
    free(h.reference);
    return;
  }
  for (size_t i = 0; i < case_count; ++i)
    if (cases[i].error == NULL) h.reference[i] = wrap(input_of(&cases[i]), cases[i].width);
  for (int i = 0; i < kConsumers; ++i)
    started &= thread_start(&consumers[i], consume, &h);
  for (int i = 0; i < kProducers; ++i)
    started &= thread_start(&producers[i], produce, &h);
  if (!started) {
    /* Nothing to recover: the threads that did start may wait forever. */
    report("threads_hand_off_records", 0, "a thread could not be started");
    print_totals();
    exit(1);
  }
  for (int i = 0; i < kProducers; ++i)
    thread_join(&producers[i]);
  for (int i = 0; i < kConsumers; ++i) {
    Item stop = {NULL, -1};
    put(&h, stop);
  }
  for (int i = 0; i < kConsumers; ++i)
    thread_join(&consumers[i]);
  semaphore_destroy(&h.lock);
  semaphore_destroy(&h.free_slots);
  semaphore_destroy(&h.filled_slots);
  for (size_t i = 0; i < case_count; ++i)
    wrap_free(h.reference[i]);
  free(h.reference);

  const long mismatches = atomic_load(&h.mismatches);
  const long made = atomic_load(&h.made);
  const long freed = atomic_load(&h.freed);
  if (mismatches != 0)
    snprintf(why, sizeof why, "%ld mismatches, the first: %s", mismatches, h.first_mismatch);
  else if (made == 0)
    snprintf(why, sizeof why, "no records were made");
  else if (freed != made)
    snprintf(why, sizeof why, "%ld records made, %ld freed", made, freed);
  report("threads_hand_off_records", why[0] == '\0', why);
}

/* ---- Loading ------------------------------------------------------------------- */

/* Loads the library and finds both exports by name. */
static int load(void) {
  char why[kLoadMessageSize];
  current_check = "load";
  why[0] = '\0';
  const int ok = load_library(why, sizeof why);
  report("load", ok, why);
  return ok;
}

int main(int argc, char** argv) {
  Bytes file = {NULL, 0};
  Case* cases = NULL;
  size_t case_count = 0;
  if (argc != 2) {
    fprintf(stderr, "usage: %s path/to/wrap_cases.tsv\n", argv[0]);
    return 2;
  }
  report_crashes();
  if (!load()) {
    print_totals();
    return 1;
  }

  current_check = "case_file";
  if (!read_file(argv[1], &file)) {
    report("case_file", 0, "cannot read the case file");
  } else if ((cases = read_cases(&file, &case_count)) == NULL || case_count == 0) {
    report("case_file", 0, "the case file holds no cases");
  }
  for (size_t i = 0; i < case_count; ++i)
    run_case(&cases[i]);

  check_null_text();
  check_free_null();
  check_threads(cases, case_count);

  for (size_t i = 0; i < case_count; ++i)
    free_case(&cases[i]);
  free(cases);
  free(file.data);
  print_totals();
  return failed == 0 ? 0 : 1;
}
