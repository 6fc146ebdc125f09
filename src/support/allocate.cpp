#include "support/allocate.h"

#include <cstdio>
#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace brenlow::memory {

void* reallocate(void* block, std::size_t bytes) noexcept {
  void* moved = std::realloc(block, bytes == 0 ? 1 : bytes);
  if (moved == nullptr) out_of_memory(bytes);
  return moved;
}

void out_of_memory(std::size_t bytes) noexcept {
  // Formatted by hand into a stack buffer: nothing here may allocate.
  char digits[24];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + bytes % 10);
    bytes /= 10;
  } while (bytes != 0);
  char message[64] = "memory allocation of ";
  std::size_t length = sizeof "memory allocation of " - 1;
  while (n > 0)
    message[length++] = digits[--n];
  for (const char* tail = " bytes failed\n"; *tail != '\0'; ++tail)
    message[length++] = *tail;
  std::fwrite(message, 1, length, stderr);
  std::fflush(stderr);
#if defined(_WIN32)
  // abort() in the Windows C runtime adds a message box or text of its own.
  TerminateProcess(GetCurrentProcess(), 3);
#endif
  std::abort();
}

}  // namespace brenlow::memory
