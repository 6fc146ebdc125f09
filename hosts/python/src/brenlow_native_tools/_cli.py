"""brenlow-wrap: wraps the lines of files (or standard input) to a width in
bytes; ``python -m brenlow_native_tools``, and the ``brenlow-wrap`` script.

    brenlow-wrap [-w WIDTH | --width WIDTH | --width=WIDTH] [--whole] [-0 | --null]
                 [--help] [--version] [FILE...]

Each input line (record) is one text, or with --whole each file; its lines
are written each followed by the separator (a line feed, or NUL with -0). A
line that gives no lines writes one empty line. Ill-formed UTF-8, or a NUL
inside a text, stops the program with status 1 after everything before that
record was written; a file that cannot be read is reported and skipped
(status 1 at the end); a bad option is status 2.
"""

from __future__ import annotations

import os
import sys

from . import __version__, wrap_bytes

PROGRAM = "brenlow-wrap"
USAGE = (f"usage: {PROGRAM} [-w WIDTH | --width WIDTH | --width=WIDTH] [--whole] [-0 | --null] "
         "[--help] [--version] [FILE...]\n")
WIDTH_MAX = 2**32 - 1
CHUNK = 1 << 16
STDIN_NAME = "standard input"


class UsageError(Exception):
    pass


class Stop(Exception):
    """A record that cannot be wrapped: the message is already written."""


class WriteError(Exception):
    pass


class Output:
    """Standard output, written with os.write in large pieces, so that a
    failing write is seen where it happens."""

    def __init__(self, fd: int) -> None:
        self.fd = fd
        self.pending = bytearray()

    def add(self, data: bytes) -> None:
        self.pending += data
        if len(self.pending) >= CHUNK:
            self.flush()

    def flush(self) -> None:
        data = bytes(self.pending)
        self.pending.clear()
        try:
            while data:
                data = data[os.write(self.fd, data):]
        except OSError as bad:
            raise WriteError(bad.strerror) from None


def parse_width(text: str) -> int:
    if not text.isascii() or not text.isdigit() or int(text) > WIDTH_MAX:
        raise UsageError(f"invalid width '{text}': a whole number from 0 to {WIDTH_MAX}")
    return int(text)


def parse(argv: list) -> "tuple[dict, list] | str":
    """The options and files, or "help" / "version"."""
    options = {"width": 80, "whole": False, "separator": b"\n"}
    files = []
    i = 0
    while i < len(argv):
        arg = argv[i]
        i += 1
        if arg == "--":
            files += argv[i:]
            break
        if arg in ("--help", "--version"):
            return arg[2:]
        if arg in ("-w", "--width"):
            if i == len(argv):
                raise UsageError(f"option '{arg}' needs a width")
            options["width"] = parse_width(argv[i])
            i += 1
        elif arg.startswith("--width="):
            options["width"] = parse_width(arg[len("--width="):])
        elif arg.startswith("-w") and not arg.startswith("--"):
            options["width"] = parse_width(arg[2:])
        elif arg == "--whole":
            options["whole"] = True
        elif arg in ("-0", "--null"):
            options["separator"] = b"\0"
        elif arg.startswith("-") and arg != "-":
            raise UsageError(f"unknown option '{arg}'")
        else:
            files.append(arg)
    return options, files or ["-"]


def error(message: str) -> None:
    sys.stderr.write(f"{PROGRAM}: {message}\n")
    sys.stderr.flush()


def wrap_record(record: bytes, options: dict, out: Output, where: "tuple[str, int, int]") -> None:
    """Writes the lines of one text; ``where`` is (file name, record number,
    offset of the record in the file)."""
    name, number, offset = where
    separator = options["separator"]
    nul = record.find(b"\0")
    try:
        lines = wrap_bytes(record if nul < 0 else record[:nul], options["width"])
    except UnicodeDecodeError as bad:
        out.flush()
        error(f"{name}:{number}: ill-formed UTF-8 at byte {offset + bad.start}")
        raise Stop from None
    if nul >= 0:
        out.flush()
        error(f"{name}:{number}: NUL byte at byte {offset + nul}")
        raise Stop
    if not lines:
        if not options["whole"]:
            out.add(separator)
        return
    out.add(separator.join(lines) + separator)


def read_chunks(name: str):
    """The file's bytes in pieces (standard input for "-")."""
    if name == "-":
        while chunk := os.read(0, CHUNK):
            yield chunk
        return
    with open(name, "rb", buffering=0) as file:
        while chunk := file.read(CHUNK):
            yield chunk


def wrap_file(name: str, options: dict, out: Output) -> None:
    shown = STDIN_NAME if name == "-" else name
    separator = options["separator"]
    if options["whole"]:
        text = b"".join(read_chunks(name))
        # With -0, one NUL at the end closes the text, as a line feed closes
        # the last line of a file; any other NUL is an error.
        if separator == b"\0" and text.endswith(b"\0"):
            text = text[:-1]
        wrap_record(text, options, out, (shown, 1, 0))
        return
    pending = bytearray()
    offset = 0  # of pending's first byte in the file
    number = 0
    for chunk in read_chunks(name):
        searched = len(pending)
        pending += chunk
        start = 0
        while (end := pending.find(separator, max(start, searched))) >= 0:
            number += 1
            wrap_record(bytes(pending[start:end]), options, out, (shown, number, offset + start))
            start = end + 1
        del pending[:start]
        offset += start
    if pending:
        wrap_record(bytes(pending), options, out, (shown, number + 1, offset))


def main(argv: "list | None" = None) -> int:
    argv = sys.argv[1:] if argv is None else argv
    try:
        parsed = parse(argv)
    except UsageError as bad:
        error(str(bad))
        sys.stderr.write(USAGE)
        return 2
    if parsed == "help":
        sys.stdout.write(USAGE)
        return 0
    if parsed == "version":
        sys.stdout.write(f"{PROGRAM} {__version__}\n")
        return 0
    options, files = parsed
    out = Output(sys.stdout.fileno())
    status = 0
    try:
        for name in files:
            try:
                wrap_file(name, options, out)
            except Stop:
                return 1
            except OSError as bad:
                out.flush()
                error(f"{STDIN_NAME if name == '-' else name}: {bad.strerror}")
                status = 1
        out.flush()
    except WriteError as bad:
        error(f"write error: {bad}")
        return 1
    return status
