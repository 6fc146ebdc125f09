// The few system calls the tool makes, on file descriptors: POSIX, and the
// same names in the C runtime of mingw-w64 (but for writes), where files
// must also be opened in binary mode so that no CR is added or dropped.
#pragma once

#include <fcntl.h>

#include <cerrno>
#include <cstddef>

#if defined(_WIN32)
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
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

// What write(2) gives: bytes written, or -1 with errno, EPIPE when the
// reader has gone. On Windows through WriteFile itself: the C runtime's
// _write drops the count of a write cut short and calls it EINVAL, which
// is how a pipe whose reader closes it in the middle of a write ends.
inline long write_some(int fd, const char* bytes, std::size_t length) {
#if defined(_WIN32)
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE) return -1;  // errno is EBADF
  DWORD written = 0;
  if (WriteFile(handle, bytes, static_cast<DWORD>(length > (1u << 30) ? (1u << 30) : length),
                &written, nullptr) ||
      written > 0)
    return static_cast<long>(written);
  switch (GetLastError()) {
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
      errno = EPIPE;
      break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      errno = ENOSPC;
      break;
    case ERROR_INVALID_HANDLE:
    case ERROR_ACCESS_DENIED:
      errno = EBADF;
      break;
    default:
      errno = EIO;
  }
  return -1;
#else
  return static_cast<long>(write(fd, bytes, length));
#endif
}

// A file descriptor to read `path`, or -1 with errno; a folder is EISDIR,
// which Windows gives as EACCES.
inline int open_to_read(const char* path) {
  const int fd = open(path, O_RDONLY | kBinary | kCloseOnExec);
#if defined(_WIN32)
  struct _stat64 status;
  if (fd < 0 && errno == EACCES && _stat64(path, &status) == 0 && (status.st_mode & _S_IFDIR) != 0)
    errno = EISDIR;
#endif
  return fd;
}
inline void close_file(int fd) {
  close(fd);
}

// Standard input, output and error as bytes. SIGPIPE keeps the disposition the
// program was started with: by default a closed pipe ends it quietly, as
// it ends fold; where it is ignored (or on Windows) the write fails with
// EPIPE instead, which the program takes the same way.
inline void prepare_standard_streams() {
#if defined(_WIN32)
  _setmode(0, O_BINARY);
  _setmode(1, O_BINARY);
  _setmode(2, O_BINARY);  // messages end in a line feed, as elsewhere
#endif
}

}  // namespace brenlow::cli::io
