/* A Windows program built as Visual Studio builds one: compiled for the MSVC
 * ABI (clang --target=x86_64-pc-windows-msvc) and linked by lld-link against
 * the kit's brenlow_native_tools.lib, so its calls go through the import
 * library's __imp_ slots. There is no MSVC C runtime here, so the program has
 * its own entry point and uses only the three kernel32 functions it declares.
 * Prints the lines of the shared example, tests/hosts/example_output.txt. */
#include <brenlow_native_tools.h>

typedef void* Handle;
__declspec(dllimport) Handle __stdcall GetStdHandle(unsigned long which);
__declspec(dllimport) int __stdcall WriteFile(Handle file, const void* data, unsigned long size,
                                              unsigned long* written, void* overlapped);
__declspec(dllimport) void __stdcall ExitProcess(unsigned int code);

static int write_line(Handle out, const char* text) {
  unsigned long size = 0, written = 0;
  while (text[size] != '\0')
    ++size;
  return WriteFile(out, text, size, &written, 0) && written == size &&
         WriteFile(out, "\n", 1, &written, 0) && written == 1;
}

void __stdcall start(void) {
  Handle out = GetStdHandle((unsigned long)-11); /* STD_OUTPUT_HANDLE */
  WrappedLines* lines = wrap("The quick brown fox jumps over the lazy dog", 10);
  int right = lines != 0 && lines->count == lines->capacity;
  uint32_t i;
  for (i = 0; right && i < lines->count; ++i)
    right = write_line(out, lines->lines[i]);
  wrap_free(lines);
  if (right && wrap("caf\xE9", 10) == 0) right = write_line(out, "not well-formed UTF-8");
  ExitProcess(right ? 0 : 1);
}
