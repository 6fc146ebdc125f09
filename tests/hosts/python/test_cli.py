"""python -m brenlow_native_tools (brenlow-wrap) run as a process, against a
table of cases: arguments, standard input and files in, standard output,
standard error and the exit status out.

    build/venv/bin/python -m unittest discover -s tests/hosts/python -p "test_cli.py"
"""

from __future__ import annotations

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

import brenlow_native_tools as bnt

USAGE = ("usage: brenlow-wrap [-w WIDTH | --width WIDTH | --width=WIDTH] [--whole] [-0 | --null] "
         "[--help] [--version] [FILE...]\n")
FOX = b"The quick brown fox jumps over the lazy dog"
FOX_10 = b"The quick\nbrown fox\njumps\nover the\nlazy dog\n"
# Files the cases name, made in a fresh folder.
FILES = {
    "fox.txt": FOX + b"\n",
    "two.txt": b"aa bb cc\n\ndd ee",
    "bad.txt": b"aa bb\ncc \xe6\x97 dd\nnever\n",
    "nul.txt": b"aa\nbb\0cc\n",
    "crlf.txt": b"aa bb\r\ncc\r\n",
    "nul-end.txt": b"aa bb cc\0",
    "empty.txt": b"",
}


def case(name, args, status=0, out=b"", err="", stdin=b""):
    """err: a regular expression the whole of standard error must match."""
    return name, args, stdin, status, out, err


CASES = [
    case("default width, standard input", [], stdin=FOX + b"\n", out=FOX + b"\n"),
    case("-w", ["-w", "10"], stdin=FOX, out=FOX_10),
    case("-wN", ["-w10"], stdin=FOX, out=FOX_10),
    case("--width N", ["--width", "10"], stdin=FOX, out=FOX_10),
    case("--width=N", ["--width=10"], stdin=FOX, out=FOX_10),
    case("the last width wins", ["-w", "3", "--width=10"], stdin=FOX, out=FOX_10),
    case("blank and white-space lines write one empty line", ["-w", "5"],
         stdin=b"aa bb cc\n\n \t \nx\n", out=b"aa\nbb cc\n\n\nx\n"),
    case("a CR before the LF is trimmed", ["-w", "5", "crlf.txt"], out=b"aa bb\ncc\n"),
    case("the empty first line the library gives", ["-w", "2"], stdin=b"aa bb",
         out=b"\naa\n b\nb\n"),
    case("width 0", ["-w", "0"], stdin=b"ab", out=b"\na\nb\n"),
    case("files in order, - for standard input", ["-w", "5", "two.txt", "-", "crlf.txt"],
         stdin=b"zz\n", out=b"aa\nbb cc\n\ndd ee\nzz\naa bb\ncc\n"),
    case("-- ends the options", ["-w", "80", "--", "fox.txt"], out=FOX + b"\n"),
    case("an empty file writes nothing", ["empty.txt"], out=b""),
    case("--whole: one text a file", ["--whole", "-w", "5", "two.txt"],
         out=b"".join(line + b"\n" for line in bnt.wrap_bytes(FILES["two.txt"], 5))),
    case("-0: NUL in and out", ["-0", "-w", "5"], stdin=b"aa bb cc\0\0x\ny",
         out=b"aa\0bb cc\0\0x\ny\0"),
    case("--null --whole: a NUL at the end closes the text", ["--null", "--whole", "-w", "5",
                                                              "nul-end.txt"],
         out=b"aa\0bb cc\0"),
    case("ill-formed UTF-8: what came before is written", ["-w", "80", "fox.txt", "bad.txt"],
         status=1, out=FOX + b"\naa bb\n",
         err=r"brenlow-wrap: bad\.txt:2: ill-formed UTF-8 at byte 9\n"),
    case("ill-formed UTF-8 on standard input", [], stdin=b"ok\n\xff", status=1, out=b"ok\n",
         err=r"brenlow-wrap: standard input:2: ill-formed UTF-8 at byte 3\n"),
    case("ill-formed UTF-8 with --whole", ["--whole", "bad.txt"], status=1,
         err=r"brenlow-wrap: bad\.txt:1: ill-formed UTF-8 at byte 9\n"),
    case("ill-formed UTF-8 before a NUL", [], stdin=b"a\xc3\0", status=1,
         err=r"brenlow-wrap: standard input:1: ill-formed UTF-8 at byte 1\n"),
    case("a NUL in a line", ["nul.txt"], status=1, out=b"aa\n",
         err=r"brenlow-wrap: nul\.txt:2: NUL byte at byte 5\n"),
    case("a NUL in a --whole text", ["--whole", "nul-end.txt"], status=1,
         err=r"brenlow-wrap: nul-end\.txt:1: NUL byte at byte 8\n"),
    case("a file that cannot be opened: the next goes on", ["missing.txt", "fox.txt"],
         status=1, out=FOX + b"\n", err=r"brenlow-wrap: missing\.txt: No such file or directory\n"),
    case("a folder", ["."], status=1, err=r"brenlow-wrap: \.: Is a directory\n"),
    case("--help", ["--help", "-w", "x"], out=USAGE.encode(), err=""),
    case("--version", ["--version"], out=f"brenlow-wrap {bnt.__version__}\n".encode()),
    case("unknown option", ["-x"], status=2, err=r"brenlow-wrap: [^\n]*'-x'[^\n]*\n" +
         re.escape(USAGE)),
    case("width not a number", ["-w", "ten"], status=2, err=r"brenlow-wrap: [^\n]*'ten'[^\n]*\n" +
         re.escape(USAGE)),
    case("width below 0", ["--width=-1"], status=2, err=r"brenlow-wrap: [^\n]*'-1'[^\n]*\n.*"),
    case("width above 2**32-1", ["-w", "4294967296"], status=2,
         err=r"brenlow-wrap: [^\n]*'4294967296'[^\n]*\n.*"),
    case("width 2**32-1", ["-w", "4294967295"], stdin=FOX, out=FOX + b"\n"),
    case("width missing", ["-w"], status=2, err=r"brenlow-wrap: [^\n]*'-w'[^\n]*\n.*"),
]


class CommandLine(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = Path(tempfile.mkdtemp(prefix="brenlow-cli-"))
        for name, data in FILES.items():
            (cls.dir / name).write_bytes(data)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    def run_cli(self, args, stdin=b"", stdout=subprocess.PIPE):
        return subprocess.run([sys.executable, "-m", "brenlow_native_tools", *args], input=stdin,
                              stdout=stdout, stderr=subprocess.PIPE, cwd=self.dir, timeout=60)

    def test_cases(self):
        for name, args, stdin, status, out, err in CASES:
            with self.subTest(name, args=args):
                result = self.run_cli(args, stdin)
                self.assertEqual(result.stdout, out)
                self.assertRegex(result.stderr.decode(), f"^{err}$" if err else "^$")
                self.assertEqual(result.returncode, status)

    @unittest.skipUnless(os.path.exists("/dev/full"), "needs /dev/full")
    def test_a_write_error_is_status_1(self):
        with open("/dev/full", "wb") as full:
            result = self.run_cli(["fox.txt"], stdout=full)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, b"brenlow-wrap: write error: No space left on device\n")

    def test_a_long_line_across_reads(self):
        # Records longer than one read, and separators on both sides of a
        # read's end, give the lines of each record.
        text = ("word " * 40000 + "\n" + "日本語 " * 30000 + "\n") * 2
        want = b"".join(b"\n".join(bnt.wrap_bytes(record.encode(), 77)) + b"\n"
                        for record in text.split("\n")[:-1])
        self.assertEqual(self.run_cli(["-w", "77"], text.encode()).stdout, want)

    @unittest.skipUnless(shutil.which("brenlow-wrap", path=os.path.dirname(sys.executable)),
                         "no brenlow-wrap script beside the interpreter")
    def test_the_script(self):
        script = shutil.which("brenlow-wrap", path=os.path.dirname(sys.executable))
        result = subprocess.run([script, "-w", "10"], input=FOX, capture_output=True, timeout=60)
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, FOX_10, b""))


if __name__ == "__main__":
    unittest.main()
