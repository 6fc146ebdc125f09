"""Python binding for brenlow_native_tools: split UTF-8 text into lines of
bounded byte length.

Two ways to the same lines, with the same errors:

* the extension module ``_speedups``, compiled from the library's own
  sources (CPython's stable ABI, one build for 3.9 and later): it releases
  the GIL while it wraps a long text and cuts the lines straight out of the
  input; ``BACKEND`` is then ``"extension"``;
* where no extension was built (a wheel for Windows, a copy of this folder),
  the native library through ctypes (``BACKEND == "ctypes"``), loaded on the
  first call from the first of these places that applies:

  1. inside this package: ``_native/`` or next to this file,
     ``libbrenlow_native_tools.so`` (Linux), ``libbrenlow_native_tools.dylib``
     (macOS) or ``brenlow_native_tools.dll`` (Windows);
  2. the file named by the environment variable ``BRENLOW_NATIVE_TOOLS_LIBRARY``
     (a path; an error if nothing loads from it);
  3. the system loader: the plain file name, so ``LD_LIBRARY_PATH`` and the
     like apply, else ``ctypes.util.find_library("brenlow_native_tools")``.

  Setting ``BRENLOW_NATIVE_TOOLS_CTYPES=1`` before the import takes this path
  even where the extension is present.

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

``wrap_spans`` and ``wrap_bytes_spans`` give the same lines as where they
lie in the input, with the same errors: one ``array.array('Q')`` of start and
end offsets, so that no object is made per line.
"""

from __future__ import annotations

import array
import ctypes
import ctypes.util
import os
import sys
import threading
from typing import NoReturn, Union

try:
    from ._version import __version__
except ImportError:  # a copy of the source folder rather than a built package
    __version__ = "0+unknown"

__all__ = ["wrap", "wrap_bytes", "wrap_spans", "wrap_bytes_spans", "WrappedLines", "LIBRARY_ENV",
           "CTYPES_ENV", "BACKEND", "__version__"]

LIBRARY_ENV = "BRENLOW_NATIVE_TOOLS_LIBRARY"
CTYPES_ENV = "BRENLOW_NATIVE_TOOLS_CTYPES"
_NAME = "brenlow_native_tools"
_WIDTH_MAX = 2**32 - 1

if sys.platform == "win32":
    _FILE_NAME = _NAME + ".dll"
elif sys.platform == "darwin":
    _FILE_NAME = "lib" + _NAME + ".dylib"
else:
    _FILE_NAME = "lib" + _NAME + ".so"

BytesLike = Union[bytes, bytearray, memoryview]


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
    here = os.path.dirname(os.path.abspath(__file__))
    # _native/ is the package's own copy: a folder without __init__.py, so
    # pkgutil (and help()) do not take the library for a module.
    for beside in (os.path.join(here, "_native", _FILE_NAME), os.path.join(here, _FILE_NAME)):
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
        f"cannot find {_FILE_NAME}: put it in {os.path.join(here, '_native')}, set "
        f"{LIBRARY_ENV} to its path, or install it where the system loader looks ({reason})"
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


def _call(data: bytes, width: int) -> list:
    """The lines of ``data`` as bytes, through ctypes; the record is always
    released."""
    # The library is opened once; after that, no lock.
    library = _library or _load()
    record = library.wrap(data, width)
    if not record:
        _refused(data)
    try:
        contents = record.contents
        count = contents.count
        if count == 0:
            return []
        lines = contents.lines[:count]
        if None in lines:
            raise RuntimeError(
                f"the library returned a null pointer for line {lines.index(None)}")
        return lines
    finally:
        library.wrap_free(record)


def _checked_text(text: str, width: int) -> bytes:
    """The UTF-8 form of ``text``, once the arguments pass wrap's checks."""
    if not isinstance(text, str):
        raise TypeError(f"text must be a str, not {type(text).__name__} (see wrap_bytes)")
    _check_width(width)
    if "\0" in text:
        raise ValueError("embedded null character")
    return text.encode("utf-8")


def _checked_data(data: BytesLike, width: int) -> bytes:
    """``data`` as bytes, once the arguments pass wrap_bytes's checks."""
    if not isinstance(data, (bytes, bytearray, memoryview)):
        raise TypeError(f"data must be bytes-like, not {type(data).__name__}")
    _check_width(width)
    data = bytes(data)
    if b"\0" in data:
        raise ValueError("embedded null byte")
    return data


def _ctypes_wrap(text: str, width: int) -> list[str]:
    return list(map(bytes.decode, _call(_checked_text(text, width), width)))


def _ctypes_wrap_bytes(data: BytesLike, width: int) -> list[bytes]:
    return _call(_checked_data(data, width), width)


def _locate(text, lines) -> array.array:
    """The start and end of each of ``lines`` in ``text`` (both str, or both
    bytes), in one forward pass. Lines are unchanged pieces of the text, in
    order, with only white space between them, so the first place at or after
    the end of the line before where a line is found is where it lies: a
    trimmed line starts with what white space cannot match, and a line cut
    untrimmed out of a longer piece (which may be white space alone) follows
    the line before it directly. An empty line lies where the line before
    ended."""
    offsets = []
    end = 0
    for line in lines:
        if line:
            start = text.find(line, end)
            if start < 0:
                raise RuntimeError(f"the library returned a line that is not in the text: {line!r}")
            end = start + len(line)
            offsets += (start, end)
        else:
            offsets += (end, end)
    return array.array("Q", offsets)


def _ctypes_wrap_spans(text: str, width: int) -> array.array:
    data = _checked_text(text, width)
    lines = _call(data, width)
    if len(data) == len(text):  # ASCII: its bytes are its code points
        return _locate(data, lines)
    return _locate(text, list(map(bytes.decode, lines)))


def _ctypes_wrap_bytes_spans(data: BytesLike, width: int) -> array.array:
    data = _checked_data(data, width)
    return _locate(data, _call(data, width))


_CTYPES = ("ctypes", _ctypes_wrap, _ctypes_wrap_bytes, _ctypes_wrap_spans,
           _ctypes_wrap_bytes_spans)


def _choose_backend():
    if os.environ.get(CTYPES_ENV, "") not in ("", "0"):
        return _CTYPES
    try:
        from ._speedups import wrap, wrap_bytes, wrap_bytes_spans, wrap_spans
    except ModuleNotFoundError as error:
        # Not built (a Windows wheel, a copy of this folder). One that is
        # there but does not load is an error, not a reason to go slowly.
        if error.name != __name__ + "._speedups":
            raise
        return _CTYPES
    return "extension", wrap, wrap_bytes, wrap_spans, wrap_bytes_spans


#: "extension" or "ctypes": the way this process calls the library.
BACKEND, _wrap, _wrap_bytes, _wrap_spans, _wrap_bytes_spans = _choose_backend()


def wrap(text: str, width: int) -> list[str]:
    """Splits ``text`` into lines of at most ``width`` UTF-8 bytes.

    Raises TypeError for a non-str text or a non-int width, ValueError for a
    width outside 0..2**32-1 or a text holding "\\0", and UnicodeEncodeError
    for lone surrogates."""
    return _wrap(text, width)


def wrap_bytes(data: BytesLike, width: int) -> list[bytes]:
    """Splits UTF-8 ``data`` (bytes, bytearray or memoryview) into lines of
    at most ``width`` bytes.

    Raises TypeError for data that is not bytes-like or a non-int width,
    ValueError for a width outside 0..2**32-1 or data holding a zero byte, and
    UnicodeDecodeError, with the offset of the first ill-formed sequence, for
    data that is not well-formed UTF-8."""
    return _wrap_bytes(data, width)


def wrap_spans(text: str, width: int) -> array.array:
    """The lines of ``wrap(text, width)`` as where they lie in ``text``: an
    ``array.array('Q')`` of two code point offsets a line, start and end
    (``start0, end0, start1, end1, ...``), so that ``text[start:end]`` is the
    line. An empty line has ``start == end``, where the line before it ended
    (0 for the first).

    Makes no object per line, and with the extension module holds the GIL
    only to read the arguments and to make the array. Raises what ``wrap``
    raises, for the same inputs."""
    return _wrap_spans(text, width)


def wrap_bytes_spans(data: BytesLike, width: int) -> array.array:
    """The lines of ``wrap_bytes(data, width)`` as where they lie in ``data``:
    an ``array.array('Q')`` of two byte offsets a line, start and end
    (``start0, end0, start1, end1, ...``), so that ``data[start:end]`` is the
    line. An empty line has ``start == end``, where the line before it ended
    (0 for the first).

    Makes no object per line, and with the extension module holds the GIL
    only to read the arguments and to make the array. Raises what
    ``wrap_bytes`` raises, for the same inputs."""
    return _wrap_bytes_spans(data, width)
