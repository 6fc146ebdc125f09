"""Python binding for brenlow_native_tools: split UTF-8 text into lines of
bounded byte length.

Standard library only (ctypes). The installed package carries the native
library; it is loaded on the first call, from the first of these places that
applies:

1. inside this package, next to this file: ``libbrenlow_native_tools.so``
   (Linux), ``libbrenlow_native_tools.dylib`` (macOS) or
   ``brenlow_native_tools.dll`` (Windows);
2. the file named by the environment variable ``BRENLOW_NATIVE_TOOLS_LIBRARY``
   (a path; an error if nothing loads from it);
3. the system loader: the plain file name, so ``LD_LIBRARY_PATH`` and the
   like apply, else ``ctypes.util.find_library("brenlow_native_tools")``.

Nothing is dropped without a word:

* The library reads its text up to the first NUL, so a text holding one
  raises ``ValueError`` ("embedded null character" for a ``str``, "embedded
  null byte" for bytes, as the standard library says) instead of being cut
  there.
* ``wrap`` encodes the text as strict UTF-8: a ``str`` holding lone surrogates
  (``"\\ud800"``, or what ``surrogateescape`` decoding leaves behind) raises
  ``UnicodeEncodeError`` before the library is called.
* ``wrap_bytes`` raises ``UnicodeDecodeError`` for bytes that are not
  well-formed UTF-8; Python's own decoder reports the offset of the first
  ill-formed sequence (``error.start``).
* A text that would make more than 2**32-1 lines, the most a record can hold,
  raises ``OverflowError``.
"""

from __future__ import annotations

import ctypes
import ctypes.util
import os
import sys
import threading
from typing import Callable, NoReturn, TypeVar, Union

try:
    from ._version import __version__
except ImportError:  # a copy of the source folder rather than a built package
    __version__ = "0+unknown"

__all__ = ["wrap", "wrap_bytes", "WrappedLines", "LIBRARY_ENV", "__version__"]

LIBRARY_ENV = "BRENLOW_NATIVE_TOOLS_LIBRARY"
_NAME = "brenlow_native_tools"
_WIDTH_MAX = 2**32 - 1

if sys.platform == "win32":
    _FILE_NAME = _NAME + ".dll"
elif sys.platform == "darwin":
    _FILE_NAME = "lib" + _NAME + ".dylib"
else:
    _FILE_NAME = "lib" + _NAME + ".so"

BytesLike = Union[bytes, bytearray, memoryview]
_Line = TypeVar("_Line", str, bytes)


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


def _open_library() -> ctypes.CDLL:
    beside = os.path.join(os.path.dirname(os.path.abspath(__file__)), _FILE_NAME)
    if os.path.isfile(beside):
        return ctypes.CDLL(beside)
    configured = os.environ.get(LIBRARY_ENV)
    if configured:
        try:
            return ctypes.CDLL(configured)
        except OSError as error:
            raise OSError(f"cannot load {configured!r} named by {LIBRARY_ENV}: {error}") from error
    # The plain name first (LD_LIBRARY_PATH and the loader's own folders),
    # then what find_library reports: an installed library's SONAME, such as
    # libbrenlow_native_tools.so.0, which the loader's cache knows.
    try:
        return ctypes.CDLL(_FILE_NAME)
    except OSError as error:
        reason = error
    found = ctypes.util.find_library(_NAME)
    if found is not None and found != _FILE_NAME:
        try:
            return ctypes.CDLL(found)
        except OSError as error:
            reason = error
    raise OSError(
        f"cannot find {_FILE_NAME}: put it next to {__file__}, set {LIBRARY_ENV} "
        f"to its path, or install it where the system loader looks ({reason})"
    ) from reason


def _load() -> ctypes.CDLL:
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


def _check_width(width: object) -> None:
    # bool is an int subclass, but wrap(text, True) is surely a mistake.
    if isinstance(width, bool) or not isinstance(width, int):
        raise TypeError(f"width must be an int, not {type(width).__name__}")
    if not 0 <= width <= _WIDTH_MAX:
        raise ValueError(f"width must be from 0 to {_WIDTH_MAX}, got {width}")


def _refused(data: bytes) -> NoReturn:
    """Raises the reason the library returned no record for ``data``."""
    data.decode("utf-8")  # UnicodeDecodeError at the first ill-formed sequence
    raise OverflowError(f"the text makes more than {_WIDTH_MAX} lines, the most a record holds")


def _call(data: bytes, width: int, convert: Callable[[bytes], _Line]) -> list[_Line]:
    library = _load()
    record = library.wrap(data, width)
    if not record:
        _refused(data)
    try:
        count = record.contents.count
        if count == 0:
            return []
        lines = record.contents.lines
        result: list[_Line] = []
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


def wrap(text: str, width: int) -> list[str]:
    """Splits ``text`` into lines of at most ``width`` UTF-8 bytes.

    Raises TypeError for a non-str text or a non-int width, ValueError for a
    width outside 0..2**32-1 or a text holding "\\0", and UnicodeEncodeError
    for lone surrogates."""
    if not isinstance(text, str):
        raise TypeError(f"text must be a str, not {type(text).__name__} (see wrap_bytes)")
    _check_width(width)
    if "\0" in text:
        raise ValueError("embedded null character")
    return _call(text.encode("utf-8"), width, _decode)


def wrap_bytes(data: BytesLike, width: int) -> list[bytes]:
    """Splits UTF-8 ``data`` (bytes, bytearray or memoryview) into lines of
    at most ``width`` bytes.

    Raises TypeError for data that is not bytes-like or a non-int width,
    ValueError for a width outside 0..2**32-1 or data holding a zero byte, and
    UnicodeDecodeError, with the offset of the first ill-formed sequence, for
    data that is not well-formed UTF-8."""
    if not isinstance(data, (bytes, bytearray, memoryview)):
        raise TypeError(f"data must be bytes-like, not {type(data).__name__}")
    _check_width(width)
    data = bytes(data)
    if b"\0" in data:
        raise ValueError("embedded null byte")
    return _call(data, width, _keep)
