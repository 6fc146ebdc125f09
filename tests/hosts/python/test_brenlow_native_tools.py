"""Tests of the installed Python package.

Run with the interpreter of an environment that has the package installed
(tests/hosts/CMakeLists.txt installs it into a fresh venv with the README's
command), and without BRENLOW_NATIVE_TOOLS_LIBRARY: the package must find
the library it carries.
    build/venv/bin/python -m unittest discover -s tests/hosts/python
BRENLOW_CASES_FILE overrides the case file (default tests/cases/wrap_cases.tsv);
BRENLOW_VERSION, when set, is the version the package must report;
BRENLOW_EXPECT_BACKEND, when set, the backend it must use ("extension", or
"ctypes", which BRENLOW_NATIVE_TOOLS_CTYPES=1 forces); BRENLOW_EXPECT_PACKAGE_DIR
a folder the package must have been imported from; BRENLOW_EXPECT_KERNELS the
library's vector kernels that must run in the extension module ("sse2", which
BRENLOW_TEST_KERNELS=sse2 forces on a processor with AVX2).
"""

from __future__ import annotations

import ctypes
import ctypes.util
import importlib
import importlib.metadata
import os
import pkgutil
import random
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import typing
import unittest
from pathlib import Path
from unittest import mock

import brenlow_native_tools as bnt

ROOT = Path(__file__).resolve().parents[3]
CASES_FILE = Path(os.environ.get("BRENLOW_CASES_FILE", ROOT / "tests" / "cases" / "wrap_cases.tsv"))
PACKAGE_DIR = Path(bnt.__file__).resolve().parent
LIBRARY = PACKAGE_DIR / "_native" / bnt._FILE_NAME
CORPUS = sorted((ROOT / "bench" / "corpus").glob("*.txt"))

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


def before_nul(data: bytes) -> bytes:
    return data.split(b"\0", 1)[0]


class InstalledPackage(unittest.TestCase):
    def test_the_installed_package_is_under_test(self):
        self.assertNotIn(bnt.LIBRARY_ENV, os.environ, "the package must find its own library")
        self.assertFalse(PACKAGE_DIR.is_relative_to(ROOT / "hosts"), f"{PACKAGE_DIR} is the source")
        self.assertTrue(LIBRARY.is_file(), f"no {LIBRARY.name} in {PACKAGE_DIR}")
        self.assertFalse(LIBRARY.is_symlink())
        self.assertTrue((PACKAGE_DIR / "py.typed").is_file())
        if "BRENLOW_EXPECT_BACKEND" in os.environ:
            self.assertEqual(bnt.BACKEND, os.environ["BRENLOW_EXPECT_BACKEND"])
        if "BRENLOW_EXPECT_PACKAGE_DIR" in os.environ:
            self.assertTrue(PACKAGE_DIR.is_relative_to(os.environ["BRENLOW_EXPECT_PACKAGE_DIR"]),
                            PACKAGE_DIR)
        if "BRENLOW_EXPECT_KERNELS" in os.environ:
            from brenlow_native_tools import _speedups
            self.assertEqual(_speedups._kernels, os.environ["BRENLOW_EXPECT_KERNELS"])

    def test_submodules_are_modules(self):
        # help() lists what pkgutil finds: the library file must not be
        # among them, and each must import (the __main__ one without running).
        names = {module.name for module in pkgutil.iter_modules(bnt.__path__)}
        want = {"__main__", "_cli", "_version"}
        self.assertEqual(names - {"_speedups"}, want)
        if bnt.BACKEND == "extension":
            self.assertIn("_speedups", names)
        for name in names:
            with self.subTest(name):
                importlib.import_module(f"{bnt.__name__}.{name}")

    def test_the_distribution_carries_the_licences(self):
        # The code's, the Unicode data's and the notice of the data's JSON
        # form, in the .dist-info folder (licenses/ from setuptools 77 on).
        distribution = importlib.metadata.distribution("brenlow_native_tools")
        for shipped, source in (("LICENSE", "LICENSE"),
                                ("LICENSE-UNICODE", "data/ucd-13.0.0/LICENSE"),
                                ("LICENSE-UNICODE-JSON", "data/ucd-13.0.0/LICENSE-JSON")):
            with self.subTest(shipped):
                text = (distribution.read_text(shipped)
                        or distribution.read_text(f"licenses/{shipped}"))
                self.assertEqual(text, (ROOT / source).read_text(encoding="utf-8"))
        self.assertEqual(distribution.metadata["License"], "MIT AND Unicode-DFS-2016 AND Apache-2.0")

    def test_version(self):
        self.assertRegex(bnt.__version__, r"^[0-9]+\.[0-9]+\.[0-9]+$")
        self.assertEqual(bnt.__version__, importlib.metadata.version("brenlow_native_tools"))
        if "BRENLOW_VERSION" in os.environ:
            self.assertEqual(bnt.__version__, os.environ["BRENLOW_VERSION"])

    def test_exact_types(self):
        self.assertEqual(typing.get_type_hints(bnt.wrap),
                         {"text": str, "width": int, "return": list[str]})
        self.assertEqual(typing.get_type_hints(bnt.wrap_bytes),
                         {"data": typing.Union[bytes, bytearray, memoryview], "width": int,
                          "return": list[bytes]})


class SharedCases(unittest.TestCase):
    """Each case of the shared file. The library reads up to the first NUL;
    the binding refuses a text holding one, and what comes before the NUL
    gives the case's lines. A null result is a UnicodeDecodeError."""

    @classmethod
    def setUpClass(cls):
        cls.cases = list(read_cases(CASES_FILE))

    def test_case_file_is_read_whole(self):
        names = [case[0] for case in self.cases]
        self.assertGreaterEqual(len(names), 40)
        self.assertEqual(len(names), len(set(names)), "case names repeat")
        kinds = {("null" if c[3] is None else "lines") for c in self.cases}
        self.assertEqual(kinds, {"null", "lines"})
        self.assertGreaterEqual(sum(b"\0" in c[2] for c in self.cases), 2)

    def test_every_case_through_wrap_bytes(self):
        for name, width, text, expected in self.cases:
            with self.subTest(name):
                if b"\0" in text:
                    with self.assertRaisesRegex(ValueError, "^embedded null byte$"):
                        bnt.wrap_bytes(text, width)
                    text = before_nul(text)
                if expected is None:
                    with self.assertRaises(UnicodeDecodeError) as caught:
                        bnt.wrap_bytes(text, width)
                    self.assertEqual(caught.exception.object, text)
                    text[: caught.exception.start].decode("utf-8")  # well-formed up to there
                else:
                    self.assertEqual(bnt.wrap_bytes(text, width), expected)

    def test_utf8_cases_through_wrap(self):
        ran = 0
        for name, width, text, expected in self.cases:
            if utf8(text) is None:
                continue  # raw bytes that are not UTF-8: wrap_bytes only
            ran += 1
            with self.subTest(name):
                if b"\0" in text:
                    with self.assertRaisesRegex(ValueError, "^embedded null character$"):
                        bnt.wrap(text.decode("utf-8"), width)
                    text = before_nul(text)
                want = [line.decode("utf-8") for line in expected]
                self.assertEqual(bnt.wrap(text.decode("utf-8"), width), want)
        self.assertGreaterEqual(ran, 30)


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
            with self.subTest(text=ascii(text)), ctypes_path(_load=loader):
                with self.assertRaises(UnicodeEncodeError):
                    bnt.wrap(text, 10)
        loader.assert_not_called()

    def test_embedded_nul_raises_before_the_library_is_called(self):
        loader = mock.Mock(side_effect=AssertionError("library reached"))
        texts = ("ab\0cd ef gh", "\0", "\0abc", "abc\0", "日本\0語")
        with ctypes_path(_load=loader):
            for text in texts:
                with self.subTest(text=ascii(text)):
                    with self.assertRaisesRegex(ValueError, "^embedded null character$"):
                        bnt.wrap(text, 10)
                    data = text.encode("utf-8")
                    for bytes_like in (data, bytearray(data), memoryview(data)):
                        with self.assertRaisesRegex(ValueError, "^embedded null byte$"):
                            bnt.wrap_bytes(bytes_like, 10)
            with self.assertRaisesRegex(ValueError, "^embedded null byte$"):
                bnt.wrap_bytes(b"\xff\0", 10)  # the NUL is found before the bad byte
        loader.assert_not_called()

    def test_malformed_bytes_raise_with_the_offset(self):
        # data, offset of the first ill-formed sequence, its end
        table = [
            (b"caf\xe9", 3, 4),  # truncated at the end
            (b"caf\xe9 au lait", 3, 4),  # lead byte without continuation
            (b"\x80abc", 0, 1),  # stray continuation byte
            (b"aa bb \xc0\xaf", 6, 7),  # overlong
            (b"ab\xed\xa0\x80", 2, 3),  # encoded surrogate
            (b"\xf4\x90\x80\x80", 0, 1),  # above U+10FFFF
            ("日本".encode() + b"\xe8\xaa", 6, 8),  # truncated three-byte sequence
            (b"ok\xff", 2, 3),
        ]
        for data, start, end in table:
            with self.subTest(data=data):
                with self.assertRaises(UnicodeDecodeError) as caught:
                    bnt.wrap_bytes(data, 10)
                error = caught.exception
                self.assertEqual((error.encoding, error.object, error.start, error.end),
                                 ("utf-8", data, start, end))

    def test_subclasses_of_str_bytes_and_int(self):
        class Text(str):
            pass

        class Data(bytes):
            pass

        class Width(int):
            pass

        self.assertEqual(bnt.wrap(Text("aa bb cc"), Width(5)), ["aa", "bb cc"])
        self.assertEqual(bnt.wrap_bytes(Data(b"aa bb cc"), Width(5)), [b"aa", b"bb cc"])
        self.assertIs(type(bnt.wrap(Text("aa"), 5)[0]), str)
        self.assertIs(type(bnt.wrap_bytes(Data(b"aa"), 5)[0]), bytes)

    def test_keyword_arguments(self):
        self.assertEqual(bnt.wrap(text="aa bb cc", width=5), ["aa", "bb cc"])
        self.assertEqual(bnt.wrap_bytes(data=b"aa bb cc", width=5), [b"aa", b"bb cc"])

    def test_results_are_independent_of_later_calls(self):
        first = bnt.wrap_bytes(b"aa bb cc dd", 5)
        bnt.wrap_bytes(b"zz yy xx ww", 5)
        self.assertEqual(first, [b"aa", b"bb", b"cc dd"])


class Backends(unittest.TestCase):
    """The backend in use against the library through ctypes, in one
    process: the same lines, the same errors."""

    def test_the_same_errors(self):
        class Named:
            def __repr__(self):
                return "Named()"

        table = [
            ("wrap", (b"ab", 5)), ("wrap", (None, 5)), ("wrap", (Named(), 5)),
            ("wrap", ("ab", 5.0)), ("wrap", ("ab", True)), ("wrap", ("ab", -1)),
            ("wrap", ("ab", 2**32)), ("wrap", ("ab", -(2**70))), ("wrap", ("a\0b", 5)),
            ("wrap", ("a\ud800b", 5)), ("wrap", ("\ud800\0", 5)), ("wrap", (b"\0", None)),
            ("wrap_bytes", ("ab", 5)), ("wrap_bytes", ([97], 5)), ("wrap_bytes", (b"ab", "5")),
            ("wrap_bytes", (b"ab", 2**64)), ("wrap_bytes", (b"a\0b", 5)),
            ("wrap_bytes", (bytearray(b"\xff\0"), 5)), ("wrap_bytes", (b"caf\xe9 x", 5)),
            ("wrap_bytes", (memoryview(b"ab \xed\xa0\x80"), 5)), ("wrap_bytes", (b"\x80", 0)),
        ]

        def outcome(call, args):
            try:
                return ("returned", call(*args))
            except Exception as error:  # noqa: BLE001 - the error is what is compared
                attributes = {k: getattr(error, k, None)
                              for k in ("encoding", "object", "start", "end", "reason")}
                return (type(error), str(error), attributes)

        for name, args in table:
            with self.subTest(call=name, args=args):
                got = outcome(getattr(bnt, name), args)
                self.assertNotEqual(got[0], "returned")
                with ctypes_path():
                    self.assertEqual(got, outcome(getattr(bnt, name), args))

    def test_the_same_lines_on_the_corpus(self):
        self.assertGreaterEqual(len(CORPUS), 10)
        for path in CORPUS:
            data = path.read_bytes()
            text = data.decode("utf-8")
            for width in (0, 1, 7, 80, 1000, 5000):  # 5000: lines of over 4080 bytes
                with self.subTest(path.name, width=width):
                    want = bnt._ctypes_wrap_bytes(data, width)
                    self.assertEqual(bnt.wrap_bytes(data, width), want)
                    self.assertEqual(bnt.wrap(text, width),
                                     [line.decode("utf-8") for line in want])
                    short = text[:700]  # wrapped without releasing the GIL
                    self.assertEqual(bnt.wrap(short, width), bnt._ctypes_wrap(short, width))

    def test_threads_get_their_own_lines(self):
        texts = [path.read_text(encoding="utf-8") * 3 for path in CORPUS[:4]]
        want = [bnt._ctypes_wrap(text, 40) for text in texts]
        failures = []

        def work(i):
            for _ in range(20):
                if bnt.wrap(texts[i], 40) != want[i]:
                    failures.append(i)

        threads = [threading.Thread(target=work, args=(i,)) for i in range(len(texts))]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        self.assertEqual(failures, [])


class LongTexts(unittest.TestCase):
    """Texts of 4 KiB and more, which the extension wraps with the GIL
    released: the same errors as short ones wherever the fault lies, and the
    same lines however their code points fall in the blocks they are
    counted in."""

    BASE = "ab cd " * 1000  # 6000 bytes of ASCII

    def test_nul_anywhere(self):
        for at in (0, 15, 4095, 4096, len(self.BASE) - 1, len(self.BASE)):
            text = self.BASE[:at] + "\0" + self.BASE[at:]
            with self.subTest(at=at):
                with self.assertRaisesRegex(ValueError, "^embedded null character$"):
                    bnt.wrap(text, 10)
                with self.assertRaisesRegex(ValueError, "^embedded null byte$"):
                    bnt.wrap_bytes(text.encode("utf-8"), 10)
        with self.assertRaisesRegex(ValueError, "^embedded null byte$"):
            bnt.wrap_bytes(self.BASE.encode("utf-8") + b"\xff\0", 10)  # the NUL first

    def test_malformed_anywhere(self):
        data = self.BASE.encode("utf-8")
        for at in (0, 4100, len(data)):
            bad = data[:at] + b"\xe6\x97" + data[at:]
            with self.subTest(at=at):
                with self.assertRaises(UnicodeDecodeError) as caught:
                    bnt.wrap_bytes(bad, 10)
                self.assertEqual((caught.exception.start, caught.exception.end), (at, at + 2))

    def assert_same_lines(self, got, want):
        # The first difference only: a diff of thousands of lines takes long.
        first = next((i for i, (a, b) in enumerate(zip(got, want)) if a != b), None)
        if first is not None:
            self.fail(f"line {first}: {got[first]!r} != {want[first]!r}")
        self.assertEqual(len(got), len(want))

    def test_lines_of_every_width_of_character(self):
        # Words of one- to four-byte characters (and a combining mark), so
        # that lines start and end at every offset of a 16-byte block, with
        # lines longer than 255 such blocks at the widest width.
        pool = ["a", "b", "\u00e9", "\u0436", "\u65e5", "\U0001f600", "\u0301", "\u00a0"]
        chance = random.Random(19)
        words = ["".join(chance.choice(pool) for _ in range(chance.randint(1, 23)))
                 for _ in range(1500)]
        text = "".join(word + chance.choice((" ", " ", " ", "\n", "  ")) for word in words)
        text += "z"  # a last line of one byte, at the very end of the text
        data = text.encode("utf-8")
        self.assertGreater(len(data), 20_000)
        for width in (1, 3, 7, 16, 17, 31, 33, 80, 5000):
            with self.subTest(width=width):
                want = bnt._ctypes_wrap_bytes(data, width)
                self.assert_same_lines(bnt.wrap_bytes(data, width), want)
                lines = bnt.wrap(text, width)
                self.assert_same_lines(lines, [line.decode("utf-8") for line in want])
                self.assertEqual({type(line) for line in lines}, {str})
                short = text[:1000]  # wrapped with the GIL held
                self.assertEqual(bnt.wrap(short, width), bnt._ctypes_wrap(short, width))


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


def ctypes_path(**changes):
    """The ctypes path, whatever the backend, with ``changes`` patched in;
    the library is looked up afresh (through ``_load``)."""
    return mock.patch.multiple(bnt, _wrap=bnt._ctypes_wrap, _wrap_bytes=bnt._ctypes_wrap_bytes,
                               _library=None, **changes)


class RecordHandling(unittest.TestCase):
    def run_with(self, fake, call, *args):
        with ctypes_path(_load=mock.Mock(return_value=fake)):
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

    def test_null_record_for_well_formed_text_is_the_line_limit(self):
        # The library's only other reason for a null record: more lines than
        # a record can count.
        for call, text in ((bnt.wrap, "x"), (bnt.wrap_bytes, b"x")):
            with self.subTest(call=call.__name__):
                fake = FakeLibrary(None)
                with self.assertRaisesRegex(OverflowError, "more than 4294967295 lines"):
                    self.run_with(fake, call, text, 3)
                self.assertEqual(fake.freed, [])

    @unittest.skipUnless(sys.maxsize > 2**32, "the layout is fixed for 64-bit hosts")
    def test_record_layout(self):
        self.assertEqual(ctypes.sizeof(bnt.WrappedLines), 16)
        self.assertEqual(ctypes.alignment(bnt.WrappedLines), 8)
        self.assertEqual(bnt.WrappedLines.lines.offset, 0)
        self.assertEqual(bnt.WrappedLines.count.offset, 8)
        self.assertEqual(bnt.WrappedLines.capacity.offset, 12)


class Loading(unittest.TestCase):
    """Each case imports a copy of the package, without its library, in a
    fresh interpreter."""

    PROBE = "import brenlow_native_tools as b; print(b.__file__); print(b.wrap('aa bb cc', 5))"

    def setUp(self):
        self.dir = Path(tempfile.mkdtemp(prefix="brenlow-python-"))
        self.addCleanup(shutil.rmtree, self.dir)
        self.copy = self.dir / "brenlow_native_tools"
        self.copy.mkdir()
        shutil.copy(PACKAGE_DIR / "__init__.py", self.copy)

    def run_probe(self, **env_changes):
        env = {k: v for k, v in os.environ.items()
               if k not in (bnt.LIBRARY_ENV, "LD_LIBRARY_PATH", "PYTHONPATH")}
        env.update({k: v for k, v in env_changes.items() if v is not None})
        env["PYTHONDONTWRITEBYTECODE"] = "1"
        return subprocess.run([sys.executable, "-c", self.PROBE], cwd=self.dir, env=env,
                              capture_output=True, text=True, timeout=60)

    def assert_loaded(self, result):
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, f"{self.copy / '__init__.py'}\n['aa', 'bb cc']\n")

    def test_library_in_the_package_comes_first(self):
        shutil.copy(LIBRARY, self.copy / bnt._FILE_NAME)
        self.assert_loaded(self.run_probe(**{bnt.LIBRARY_ENV: str(self.dir / "missing.so")}))

    def test_environment_variable_names_the_file(self):
        self.assert_loaded(self.run_probe(**{bnt.LIBRARY_ENV: str(LIBRARY)}))

    def test_environment_variable_naming_nothing_is_an_error(self):
        missing = str(self.dir / "missing.so")
        result = self.run_probe(**{bnt.LIBRARY_ENV: missing})
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("OSError", result.stderr)
        self.assertIn(missing, result.stderr)
        self.assertIn(bnt.LIBRARY_ENV, result.stderr)

    @unittest.skipUnless(sys.platform.startswith("linux"), "LD_LIBRARY_PATH is the Linux loader's")
    def test_system_loader_search_path(self):
        self.assert_loaded(self.run_probe(LD_LIBRARY_PATH=str(LIBRARY.parent)))

    @unittest.skipUnless(sys.platform.startswith("linux"), "the message names the Linux file")
    def test_nowhere_to_be_found(self):
        if ctypes.util.find_library("brenlow_native_tools"):
            self.skipTest("the library is installed system-wide")
        result = self.run_probe()
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("cannot find libbrenlow_native_tools.so", result.stderr)

    def test_a_copy_of_the_source_has_a_placeholder_version(self):
        result = subprocess.run(
            [sys.executable, "-c", "import brenlow_native_tools as b; print(b.__version__)"],
            cwd=self.dir, capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, "0+unknown\n")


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
