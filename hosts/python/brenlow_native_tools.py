"""Python binding for brenlow_native_tools: split UTF-8 text into lines of
bounded byte length.

Standard library only (ctypes). The shared library is loaded on the first
call, from the first of these places that applies:

1. next to this file: ``libbrenlow_native_tools.so`` (Linux),
   ``libbrenlow_native_tools.dylib`` (macOS) or ``brenlow_native_tools.dll``
   (Windows);
2. the file named by the environment variable ``BRENLOW_NATIVE_TOOLS_LIBRARY``
   (a path; an error if nothing loads from it);
3. the system loader: ``ctypes.util.find_library("brenlow_native_tools")``,
   else the plain file name, so ``LD_LIBRARY_PATH`` and the like apply.

Text handling:

* ``wrap`` encodes the text as strict UTF-8. A ``str`` holding lone surrogates
  (``"\\ud800"``, or what ``surrogateescape`` decoding leaves behind) cannot be
  encoded and raises ``UnicodeEncodeError`` before the library is called, so
  nothing is allocated. Use ``wrap_bytes`` for raw bytes.
* The library reads the text up to its first NUL. The encoded bytes are passed
  as they are, so ``wrap("ab\\0cd", 10)`` wraps ``"ab"``.
* ``None`` comes back when the library returns null: for ``wrap_bytes``, when
  the bytes up to the first NUL are not well-formed UTF-8. A ``str`` always
  encodes to well-formed UTF-8, so ``wrap`` returns ``None`` only if the
  library disagrees.
"""

from __future__ import annotations

import ctypes
import ctypes.util
import os
import sys
import threading

__all__ = ["wrap", "wrap_bytes", "WrappedLines", "LIBRARY_ENV"]

LIBRARY_ENV = "BRENLOW_NATIVE_TOOLS_LIBRARY"
_NAME = "brenlow_native_tools"
_WIDTH_MAX = 2**32 - 1

if sys.platform == "win32":
    _FILE_NAME = _NAME + ".dll"
elif sys.platform == "darwin":
    _FILE_NAME = "lib" + _NAME + ".dylib"
else:
    _FILE_NAME = "lib" + _NAME + ".so"


class WrappedLines(ctypes.Structure):
    """The record ``wrap`` returns: lines at offset 0, count at 8, capacity at
    12; 16 bytes, alignment 8 on 64-bit hosts."""

    _fields_ = [
        ("lines", ctypes.POINTER(ctypes.c_char_p)),
        ("count", ctypes.c_uint32),
        ("capacity", ctypes.c_uint32),
    ]


_lock = threading.Lock()
_library = None


def _open_library():
    beside = os.path.join(os.path.dirname(os.path.abspath(__file__)), _FILE_NAME)
    if os.path.isfile(beside):
        return ctypes.CDLL(beside)
    configured = os.environ.get(LIBRARY_ENV)
    if configured:
        try:
            return ctypes.CDLL(configured)
        except OSError as error:
            raise OSError(f"cannot load {configured!r} named by {LIBRARY_ENV}: {error}") from error
    try:
        return ctypes.CDLL(ctypes.util.find_library(_NAME) or _FILE_NAME)
    except OSError as error:
        raise OSError(
            f"cannot find {_FILE_NAME}: put it next to {__file__}, set {LIBRARY_ENV} "
            f"to its path, or install it where the system loader looks ({error})"
        ) from error


def _load():
    global _library
    with _lock:
        if _library is None:
            library = _open_library()
            library.wrap.argtypes = [ctypes.c_char_p, ctypes.c_uint32]
            library.wrap.restype = ctypes.POINTER(WrappedLines)
            library.wrap_free.argtypes = [ctypes.POINTER(WrappedLines)]
            library.wrap_free.restype = None
            _library = library
        return _library


def _check_width(width):
    # bool is an int subclass, but wrap(text, True) is surely a mistake.
    if isinstance(width, bool) or not isinstance(width, int):
        raise TypeError(f"width must be an int, not {type(width).__name__}")
    if not 0 <= width <= _WIDTH_MAX:
        raise ValueError(f"width must be from 0 to {_WIDTH_MAX}, got {width}")


def _call(data: bytes, width: int, convert):
    library = _load()
    record = library.wrap(data, width)
    if not record:
        return None
    try:
        count = record.contents.count
        if count == 0:
            return []
        lines = record.contents.lines
        result = []
        for i in range(count):
            line = lines[i]
            if line is None:
                raise RuntimeError(f"the library returned a null pointer for line {i}")
            result.append(convert(line))
        return result
    finally:
        library.wrap_free(record)


def _decode(line: bytes) -> str:
    return line.decode("utf-8")


def _keep(line: bytes) -> bytes:
    return line


def wrap(text: str, width: int) -> list[str] | None:
    """Splits ``text`` into lines of at most ``width`` UTF-8 bytes.

    Raises TypeError for a non-str text or a non-int width, ValueError for a
    width outside 0..2**32-1 and UnicodeEncodeError for lone surrogates."""
    if not isinstance(text, str):
        raise TypeError(f"text must be a str, not {type(text).__name__} (see wrap_bytes)")
    _check_width(width)
    return _call(text.encode("utf-8"), width, _decode)


def wrap_bytes(data: bytes, width: int) -> list[bytes] | None:
    """Splits UTF-8 ``data`` (bytes, bytearray or memoryview, read up to its
    first NUL) into lines of at most ``width`` bytes. Returns None when the
    data is not well-formed UTF-8."""
    if not isinstance(data, (bytes, bytearray, memoryview)):
        raise TypeError(f"data must be bytes-like, not {type(data).__name__}")
    _check_width(width)
    return _call(bytes(data), width, _keep)
