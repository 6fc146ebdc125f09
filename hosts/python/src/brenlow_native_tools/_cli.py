"""brenlow-wrap: wraps the lines of files (or standard input) to a width in
bytes; ``python -m brenlow_native_tools``, and the ``brenlow-wrap`` script.

    brenlow-wrap [-0bs] [-w WIDTH] [--whole] [FILE...]

The command line is the C++ tool's, read with argparse: -w5, -w 5,
--width=5 and --width 5, bundled short options, -b and -s as no-ops.

Each input line (record) is one text, or with --whole each file; its lines
are written each followed by the separator (a line feed, or NUL with -0). A
line that gives no lines writes one empty line. Ill-formed UTF-8, or a NUL
inside a text, stops the program with status 1 after everything before that
record was written; a file that cannot be read is reported and skipped
(status 1 at the end); a bad option is status 2; a closed pipe ends it
quietly with status 141, as SIGPIPE ends fold.
"""

from __future__ import annotations

import argparse
import os
import sys

from . import __version__, wrap_bytes

PROGRAM = "brenlow-wrap"
USAGE = f"Usage: {PROGRAM} [-0bs] [-w WIDTH] [--whole] [FILE...]\n"
# The same help as the C++ tool's, word for word, on every Python version.
HELP = USAGE + """\
Wrap each line of the FILEs (standard input when there are none, or for -)
into lines of at most WIDTH bytes, cut where Unicode allows a line break
(UAX #14) or else between characters (UAX #29), and trimmed of white space.

  -w, --width=WIDTH  bytes per line, 0 to 4294967295 (default 80)
      --whole        wrap each file as one text, its line feeds included
  -0, --null         records end with NUL instead of line feed, in and out
  -b, --bytes        no effect: widths are always counted in bytes
  -s, --spaces       no effect: lines always end at break opportunities
      --help         print this help and exit
      --version      print the version and exit

Options may come before or after the FILEs; short ones may be bundled and
take their value joined or apart (-bsw40, -w40, -w 40); after -- every
argument is a FILE. So fold -b -s -w 40 becomes brenlow-wrap -b -s -w 40.

Exit status: 0 on success, 1 when an input is ill-formed UTF-8, holds a NUL,
can't be read, or the output can't be written, 2 for a bad command line.
A closed pipe ends the program quietly (status 141), as it ends fold.
"""
WIDTH_MAX = 2**32 - 1
CHUNK = 1 << 16
STDIN_NAME = "standard input"
# A shell's status for a program that SIGPIPE ended.
CLOSED_PIPE_STATUS = 141


class UsageError(Exception):
    pass


class Stop(Exception):
    """A record that cannot be wrapped: the message is already written."""


class WriteError(Exception):
    pass


class ClosedPipe(Exception):
    """The reader of standard output has gone (``brenlow-wrap big.txt | head -1``)."""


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
        except BrokenPipeError:
            raise ClosedPipe from None
        except OSError as bad:
            raise WriteError(bad.strerror) from None


class _Parser(argparse.ArgumentParser):
    def error(self, message: str):
        raise UsageError(message)


class _Show(argparse.Action):
    """--help and --version: the rest of the command line is not read."""

    def __init__(self, option_strings, dest, **kwargs) -> None:
        super().__init__(option_strings, dest, nargs=0, **kwargs)

    def __call__(self, parser, namespace, values, option_string=None):
        raise _Shown(option_string[2:])


class _Shown(Exception):
    pass


def parse_width(text: str) -> int:
    if not text.isascii() or not text.isdigit() or int(text) > WIDTH_MAX:
        raise UsageError(f"invalid width '{text}' (a whole number from 0 to {WIDTH_MAX})")
    return int(text)


def _parser() -> "tuple[_Parser, dict]":
    """The parser, and whether each of its option strings takes a value."""
    parser = _Parser(prog=PROGRAM, add_help=False, allow_abbrev=False)
    options = [
        parser.add_argument("-w", "--width", type=int, default=80),
        parser.add_argument("--whole", action="store_true"),
        parser.add_argument("-0", "--null", action="store_true"),
        # fold's -b and -s: what the program always does.
        parser.add_argument("-b", "--bytes", action="store_true"),
        parser.add_argument("-s", "--spaces", action="store_true"),
        parser.add_argument("--help", action=_Show),
        parser.add_argument("--version", action=_Show),
    ]
    parser.add_argument("files", nargs="*", metavar="FILE")
    return parser, {name: option.nargs != 0 for option in options for name in option.option_strings}


def _as_getopt_reads(argv: list, takes_value: dict) -> "tuple[list, list]":
    """The arguments before "--", read as getopt reads them, with the first
    error in them, left to right, raised as the C++ tool words it: each
    bundle of short options split, each width checked and written
    --width=WIDTH, long options by their whole names only; and the files
    after "--". argparse (on some of the Python versions the package
    supports) takes a width that starts with "-" ("-w -1") for a missing
    one, drops a width "--", takes an unknown option inside a bundle for a
    value given to the one before it, reads options after "--" when options
    and files are mixed, and reports unknown options after everything else."""
    read = []
    i = 0

    def width(value: "str | None", spelling: str) -> None:
        nonlocal i
        if value is None:
            if i == len(argv):
                raise UsageError(f"option '{spelling}' needs a width")
            value = argv[i]
            i += 1
        read.append(f"--width={parse_width(value)}")

    while i < len(argv):
        arg = argv[i]
        i += 1
        if arg == "--":
            return read, argv[i:]
        if arg.startswith("--"):
            name, equals, value = arg.partition("=")
            if name not in takes_value:
                raise UsageError(f"unknown option '{arg}'")
            if takes_value[name]:
                width(value if equals else None, name)
            elif equals:
                raise UsageError(f"option '{name}' takes no value")
            elif name in ("--help", "--version"):
                return read + [arg], []  # nothing after it is read
            else:
                read.append(arg)
        elif len(arg) > 1 and arg[0] == "-":
            for at, letter in enumerate(arg[1:], 2):
                option = "-" + letter
                if option not in takes_value:
                    raise UsageError(f"unknown option '{option}'")
                if takes_value[option]:
                    width(arg[at:] if at < len(arg) else None, option)
                    break
                read.append(option)
        else:
            read.append(arg)
    return read, []


def parse(argv: list) -> "tuple[dict, list] | str":
    """The options and files, or "help" / "version"."""
    parser, takes_value = _parser()
    before, after = _as_getopt_reads(argv, takes_value)
    try:
        found = parser.parse_intermixed_args(before)
    except _Shown as shown:
        return str(shown)
    options = {"width": found.width, "whole": found.whole,
               "separator": b"\0" if found.null else b"\n"}
    return options, found.files + after or ["-"]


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


def read_chunks(name: str, out: Output):
    """The file's bytes in pieces (standard input for "-"). Nothing waits in
    the output while the program waits for input, so a pipe or a terminal
    sees each piece's lines as they come."""
    with open(0 if name == "-" else name, "rb", buffering=0, closefd=name != "-") as file:
        while True:
            out.flush()
            chunk = file.read(CHUNK)
            if not chunk:
                return
            yield chunk


def wrap_file(name: str, options: dict, out: Output) -> None:
    shown = STDIN_NAME if name == "-" else name
    separator = options["separator"]
    if options["whole"]:
        text = b"".join(read_chunks(name, out))
        # With -0, one NUL at the end closes the text, as a line feed closes
        # the last line of a file; any other NUL is an error.
        if separator == b"\0" and text.endswith(b"\0"):
            text = text[:-1]
        wrap_record(text, options, out, (shown, 1, 0))
        return
    pending = bytearray()
    offset = 0  # of pending's first byte in the file
    number = 0
    for chunk in read_chunks(name, out):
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
    # File descriptor 1 itself: sys.stdout is None when it was closed.
    out = Output(1)
    status = 0
    try:
        if parsed in ("help", "version"):
            out.add(HELP.encode() if parsed == "help" else f"{PROGRAM} {__version__}\n".encode())
        else:
            options, files = parsed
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
    except ClosedPipe:
        # Nothing is left in sys.stdout for the interpreter to write at exit.
        return CLOSED_PIPE_STATUS
    except WriteError as bad:
        error(f"write error: {bad}")
        return 1
    return status
