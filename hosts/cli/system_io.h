// The few system calls the tool makes, on file descriptors: POSIX, and the
// same names in the C runtime of mingw-w64, where files must also be opened
// in binary mode so that no CR is added or dropped.
#pragma once

#include <fcntl.h>

#include <cstddef>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace brenlow::cli::io {

#if defined(_WIN32)
inline constexpr int kBinary = O_BINARY;
#else
inline constexpr int kBinary = 0;
#endif
#if defined(O_CLOEXEC)
inline constexpr int kCloseOnExec = O_CLOEXEC;
#else
inline constexpr int kCloseOnExec = 0;
#endif

// What read(2) gives: bytes read, 0 at the end, -1 with errno.
inline long read_some(int fd, char* bytes, std::size_t most) {
#if defined(_WIN32)
  return _read(fd, bytes, static_cast<unsigned>(most > (1u << 30) ? (1u << 30) : most));
#else
  return static_cast<long>(read(fd, bytes, most));
#endif
}

inline long write_some(int fd, const char* bytes, std::size_t length) {
#if defined(_WIN32)
  return _write(fd, bytes, static_cast<unsigned>(length > (1u << 30) ? (1u << 30) : length));
#else
  return static_cast<long>(write(fd, bytes, length));
#endif
}

inline int open_to_read(const char* path) {
  return open(path, O_RDONLY | kBinary | kCloseOnExec);
}
inline void close_file(int fd) {
  close(fd);
}

// Standard input and output as bytes. SIGPIPE keeps the disposition the
// program was started with: by default a closed pipe ends it quietly, as
// it ends fold; where it is ignored (or on Windows) the write fails with
// EPIPE instead, which the program takes the same way.
inline void prepare_standard_streams() {
#if defined(_WIN32)
  _setmode(0, O_BINARY);
  _setmode(1, O_BINARY);
#endif
}

}  // namespace brenlow::cli::io
