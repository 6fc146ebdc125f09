"""Tests of the Python binding against the built library.

Run with BRENLOW_NATIVE_TOOLS_LIBRARY set to the built library, e.g.
    BRENLOW_NATIVE_TOOLS_LIBRARY=build/src/libbrenlow_native_tools.so \
        python3 -m unittest discover -s tests/hosts/python
BRENLOW_CASES_FILE overrides the case file (default tests/cases/wrap_cases.tsv).
"""

from __future__ import annotations

import ctypes
import ctypes.util
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path
from unittest import mock

ROOT = Path(__file__).resolve().parents[3]
HOST_DIR = ROOT / "hosts" / "python"
sys.path.insert(0, str(HOST_DIR))

import brenlow_native_tools as bnt  # noqa: E402

CASES_FILE = Path(os.environ.get("BRENLOW_CASES_FILE", ROOT / "tests" / "cases" / "wrap_cases.tsv"))
LIBRARY = os.environ.get(bnt.LIBRARY_ENV)

_SIMPLE = {ord("\\"): b"\\", ord("t"): b"\t", ord("n"): b"\n", ord("r"): b"\r"}
_CODE_POINT = re.compile(rb"u\{([0-9A-Fa-f]{1,6})\}")
_BYTE = re.compile(rb"x([0-9A-Fa-f]{2})")


def unescape(field: bytes) -> bytes:
    out = bytearray()
    i = 0
    while i < len(field):
        if field[i] != ord("\\"):
            out.append(field[i])
            i += 1
            continue
        if i + 1 < len(field) and field[i + 1] in _SIMPLE:
            out += _SIMPLE[field[i + 1]]
            i += 2
        elif match := _BYTE.match(field, i + 1):
            out.append(int(match[1], 16))
            i = match.end()
        elif match := _CODE_POINT.match(field, i + 1):
            out += chr(int(match[1], 16)).encode("utf-8")
            i = match.end()
        else:
            raise ValueError(f"bad escape at byte {i} of {field!r}")
    return bytes(out)


def read_cases(path: Path):
    """Yields (name, width, text, expected) with text and lines as bytes and
    expected None for a null result."""
    for number, raw in enumerate(path.read_bytes().split(b"\n"), 1):
        if not raw or raw.startswith(b"#"):
            continue
        fields = raw.split(b"\t")
        where = f"{path}:{number}"
        if len(fields) < 4:
            raise ValueError(f"{where}: too few fields")
        name, width, text = fields[0].decode(), int(fields[1]), unescape(fields[2])
        if fields[3] == b"null" and len(fields) == 4:
            expected = None
        else:
            count = int(fields[3])
            if len(fields) != 4 + count:
                raise ValueError(f"{where}: {count} lines announced, {len(fields) - 4} given")
            expected = [unescape(line) for line in fields[4:]]
        yield name, width, text, expected


def utf8(data: bytes) -> str | None:
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return None


def requires_library(test):
    return unittest.skipUnless(LIBRARY, f"set {bnt.LIBRARY_ENV} to the built library")(test)


@requires_library
class SharedCases(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.cases = list(read_cases(CASES_FILE))

    def test_case_file_is_read_whole(self):
        names = [case[0] for case in self.cases]
        self.assertGreaterEqual(len(names), 40)
        self.assertEqual(len(names), len(set(names)), "case names repeat")
        kinds = {("null" if c[3] is None else "lines") for c in self.cases}
        self.assertEqual(kinds, {"null", "lines"})

    def test_every_case_through_wrap_bytes(self):
        for name, width, text, expected in self.cases:
            with self.subTest(name):
                self.assertEqual(bnt.wrap_bytes(text, width), expected)

    def test_utf8_cases_through_wrap(self):
        ran = 0
        for name, width, text, expected in self.cases:
            if utf8(text) is None:
                continue  # raw bytes that are not UTF-8: wrap_bytes only
            ran += 1
            with self.subTest(name):
                want = None if expected is None else [line.decode("utf-8") for line in expected]
                self.assertEqual(bnt.wrap(text.decode("utf-8"), width), want)
        self.assertGreaterEqual(ran, 30)


@requires_library
class Arguments(unittest.TestCase):
    def test_widths_outside_uint32_are_refused(self):
        for width in (-1, 2**32, 2**64 + 5, -(2**32)):
            for call, text in ((bnt.wrap, "aa bb"), (bnt.wrap_bytes, b"aa bb")):
                with self.subTest(call=call.__name__, width=width):
                    with self.assertRaises(ValueError):
                        call(text, width)

    def test_non_int_widths_are_refused(self):
        for width in (5.0, "5", None, True, False):
            for call, text in ((bnt.wrap, "aa bb"), (bnt.wrap_bytes, b"aa bb")):
                with self.subTest(call=call.__name__, width=width):
                    with self.assertRaises(TypeError):
                        call(text, width)

    def test_width_extremes_are_not_wrapped_around(self):
        self.assertEqual(bnt.wrap("aa bb", 2**32 - 1), ["aa bb"])
        self.assertEqual(bnt.wrap_bytes(b"aa bb", 2**32 - 1), [b"aa bb"])

    def test_text_types(self):
        for call, text in ((bnt.wrap, b"ab"), (bnt.wrap, None), (bnt.wrap_bytes, "ab"),
                           (bnt.wrap_bytes, None), (bnt.wrap_bytes, [97, 98])):
            with self.subTest(call=call.__name__, text=text):
                with self.assertRaises(TypeError):
                    call(text, 5)

    def test_bytes_like_data(self):
        for data in (bytearray(b"aa bb cc"), memoryview(b"aa bb cc")):
            with self.subTest(type=type(data).__name__):
                self.assertEqual(bnt.wrap_bytes(data, 5), [b"aa", b"bb cc"])

    def test_surrogates_raise_before_the_library_is_called(self):
        loader = mock.Mock(side_effect=AssertionError("library reached"))
        for text in ("a\ud800b", "\udcff", "ok \udfff"):
            with self.subTest(text=ascii(text)), mock.patch.object(bnt, "_load", loader):
                with self.assertRaises(UnicodeEncodeError):
                    bnt.wrap(text, 10)
        loader.assert_not_called()

    def test_text_is_cut_at_the_first_nul(self):
        self.assertEqual(bnt.wrap("ab\0cd ef", 10), ["ab"])
        self.assertEqual(bnt.wrap("\0abc", 10), [])
        self.assertEqual(bnt.wrap_bytes(b"ab\0\xff", 10), [b"ab"])

    def test_results_are_independent_of_later_calls(self):
        first = bnt.wrap_bytes(b"aa bb cc dd", 5)
        bnt.wrap_bytes(b"zz yy xx ww", 5)
        self.assertEqual(first, [b"aa", b"bb", b"cc dd"])


class FakeLibrary:
    """Stands in for the shared library, handing out a prepared record and
    recording what is released."""

    def __init__(self, lines, count=None):
        self.freed = []
        if lines is None:
            self.record = ctypes.POINTER(bnt.WrappedLines)()
            return
        self.array = (ctypes.c_char_p * max(len(lines), 1))(*lines)
        count = len(lines) if count is None else count
        pointer = ctypes.cast(self.array, ctypes.POINTER(ctypes.c_char_p)) if lines else None
        self.record = ctypes.pointer(bnt.WrappedLines(pointer, count, count))

    def wrap(self, data, width):
        return self.record

    def wrap_free(self, record):
        self.freed.append(ctypes.addressof(record.contents))


class RecordHandling(unittest.TestCase):
    def run_with(self, fake, call, *args):
        with mock.patch.object(bnt, "_load", return_value=fake):
            return call(*args)

    def address(self, fake):
        return ctypes.addressof(fake.record.contents)

    def test_lines_are_read_then_released(self):
        fake = FakeLibrary([b"one", "tw\u00f6".encode()])
        self.assertEqual(self.run_with(fake, bnt.wrap, "x", 3), ["one", "tw\u00f6"])
        self.assertEqual(fake.freed, [self.address(fake)])

    def test_record_released_when_decoding_fails(self):
        fake = FakeLibrary([b"ok", b"\xff"])
        with self.assertRaises(UnicodeDecodeError):
            self.run_with(fake, bnt.wrap, "x", 3)
        self.assertEqual(fake.freed, [self.address(fake)])

    def test_record_released_on_a_null_line(self):
        fake = FakeLibrary([b"ok", None])
        with self.assertRaises(RuntimeError):
            self.run_with(fake, bnt.wrap_bytes, b"x", 3)
        self.assertEqual(fake.freed, [self.address(fake)])

    def test_empty_record_is_released_without_reading_lines(self):
        fake = FakeLibrary([])  # lines is a null pointer: reading it would raise
        self.assertEqual(self.run_with(fake, bnt.wrap, "x", 3), [])
        self.assertEqual(fake.freed, [self.address(fake)])

    def test_null_record_is_none_and_not_released(self):
        fake = FakeLibrary(None)
        self.assertIsNone(self.run_with(fake, bnt.wrap_bytes, b"x", 3))
        self.assertEqual(fake.freed, [])

    @unittest.skipUnless(sys.maxsize > 2**32, "the layout is fixed for 64-bit hosts")
    def test_record_layout(self):
        self.assertEqual(ctypes.sizeof(bnt.WrappedLines), 16)
        self.assertEqual(ctypes.alignment(bnt.WrappedLines), 8)
        self.assertEqual(bnt.WrappedLines.lines.offset, 0)
        self.assertEqual(bnt.WrappedLines.count.offset, 8)
        self.assertEqual(bnt.WrappedLines.capacity.offset, 12)


@requires_library
class Loading(unittest.TestCase):
    """Each case imports a copy of the module in a fresh interpreter."""

    PROBE = "import brenlow_native_tools as b; print(b.wrap('aa bb cc', 5))"

    def setUp(self):
        self.dir = Path(tempfile.mkdtemp(prefix="brenlow-python-"))
        self.addCleanup(shutil.rmtree, self.dir)
        shutil.copy(HOST_DIR / "brenlow_native_tools.py", self.dir)

    def run_probe(self, **env_changes):
        env = {k: v for k, v in os.environ.items()
               if k not in (bnt.LIBRARY_ENV, "LD_LIBRARY_PATH", "PYTHONPATH")}
        env.update({k: v for k, v in env_changes.items() if v is not None})
        env["PYTHONDONTWRITEBYTECODE"] = "1"
        return subprocess.run([sys.executable, "-c", self.PROBE], cwd=self.dir, env=env,
                              capture_output=True, text=True, timeout=60)

    def assert_loaded(self, result):
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, "['aa', 'bb cc']\n")

    def test_library_next_to_the_module_comes_first(self):
        shutil.copy(LIBRARY, self.dir / bnt._FILE_NAME)
        self.assert_loaded(self.run_probe(**{bnt.LIBRARY_ENV: str(self.dir / "missing.so")}))

    def test_environment_variable_names_the_file(self):
        self.assert_loaded(self.run_probe(**{bnt.LIBRARY_ENV: LIBRARY}))

    def test_environment_variable_naming_nothing_is_an_error(self):
        missing = str(self.dir / "missing.so")
        result = self.run_probe(**{bnt.LIBRARY_ENV: missing})
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("OSError", result.stderr)
        self.assertIn(missing, result.stderr)
        self.assertIn(bnt.LIBRARY_ENV, result.stderr)

    @unittest.skipUnless(sys.platform.startswith("linux"), "LD_LIBRARY_PATH is the Linux loader's")
    def test_system_loader_search_path(self):
        self.assert_loaded(self.run_probe(LD_LIBRARY_PATH=str(Path(LIBRARY).parent)))

    @unittest.skipUnless(sys.platform.startswith("linux"), "the message names the Linux file")
    def test_nowhere_to_be_found(self):
        if ctypes.util.find_library("brenlow_native_tools"):
            self.skipTest("the library is installed system-wide")
        result = self.run_probe()
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("cannot find libbrenlow_native_tools.so", result.stderr)


class CaseReader(unittest.TestCase):
    def test_escapes(self):
        table = [
            (rb"a\\b", b"a\\b"),
            (rb"\t\n\r", b"\t\n\r"),
            (rb"\x00\xFF\xed", b"\x00\xff\xed"),
            (rb"\u{3000}x\u{1F469}", "\u3000x\U0001F469".encode()),
            (rb"\\x41", b"\\x41"),
            (b"plain \xe6\x97\xa5", b"plain \xe6\x97\xa5"),
        ]
        for field, want in table:
            with self.subTest(field=field):
                self.assertEqual(unescape(field), want)

    def test_bad_escapes_are_errors(self):
        for field in (rb"\q", rb"ab\\\x4", b"tail\\", rb"\u{}", rb"\u{110000000}"):
            with self.subTest(field=field), self.assertRaises(ValueError):
                unescape(field)


if __name__ == "__main__":
    unittest.main()
