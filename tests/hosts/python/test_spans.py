"""Tests of wrap_spans and wrap_bytes_spans in the installed package, run
like test_brenlow_native_tools.py (on each backend): the spans are where
wrap's and wrap_bytes' lines lie in the input, with the same errors."""

from __future__ import annotations

import array
import random
import threading
import typing
import unittest

import brenlow_native_tools as bnt
from test_brenlow_native_tools import CASES_FILE, CORPUS, before_nul, ctypes_path, read_cases, utf8


def pairs(spans: array.array) -> list[tuple[int, int]]:
    return list(zip(spans[0::2], spans[1::2]))


def white(gap) -> bool:
    """Whether a gap between lines is white space only (a bytes gap is UTF-8)."""
    if isinstance(gap, bytes):
        gap = gap.decode("utf-8")
    return gap.strip() == ""


def outcome(call, *args):
    try:
        return ("returned", call(*args))
    except Exception as error:  # noqa: BLE001 - the error is what is compared
        attributes = {k: getattr(error, k, None)
                      for k in ("encoding", "object", "start", "end", "reason")}
        return (type(error), str(error), attributes)


class Spans(unittest.TestCase):
    def assert_spans_of(self, text, lines, spans):
        """``spans`` are ``lines`` as they lie in ``text``: each line the piece
        of the text between its start and end, in order, only white space
        between them, an empty line where the line before ended."""
        self.assertIsInstance(spans, array.array)
        self.assertEqual(spans.typecode, "Q")
        self.assertEqual(len(spans), 2 * len(lines))
        end = 0
        for i, ((start, stop), line) in enumerate(zip(pairs(spans), lines)):
            if text[start:stop] != line:
                self.fail(f"line {i}: {text[start:stop]!r} at {start}:{stop}, not {line!r}")
            if not line:
                self.assertEqual((start, stop), (end, end), f"empty line {i}")
            elif not (start >= end and white(text[end:start])):
                self.fail(f"line {i} at {start}, after {text[end:start]!r} from {end}")
            end = stop
        self.assertLessEqual(end, len(text))

    def check(self, text: str, width: int) -> tuple[int, int, int]:
        """Both calls on ``text`` against wrap's and wrap_bytes' lines, and
        against the ctypes path; how many lines, how many of them empty, and
        how many white space only (a piece cut untrimmed)."""
        data = text.encode("utf-8")
        lines = bnt.wrap(text, width)
        spans = bnt.wrap_spans(text, width)
        self.assert_spans_of(text, lines, spans)
        byte_lines = bnt.wrap_bytes(data, width)
        byte_spans = bnt.wrap_bytes_spans(data, width)
        self.assert_spans_of(data, byte_lines, byte_spans)
        self.assertEqual(spans, bnt._ctypes_wrap_spans(text, width))
        self.assertEqual(byte_spans, bnt._ctypes_wrap_bytes_spans(data, width))
        return len(lines), lines.count(""), sum(1 for line in lines if line and not line.strip())

    def test_types_and_exports(self):
        self.assertIn("wrap_spans", bnt.__all__)
        self.assertIn("wrap_bytes_spans", bnt.__all__)
        self.assertEqual(typing.get_type_hints(bnt.wrap_spans),
                         {"text": str, "width": int, "return": array.array})
        self.assertEqual(typing.get_type_hints(bnt.wrap_bytes_spans),
                         {"data": typing.Union[bytes, bytearray, memoryview], "width": int,
                          "return": array.array})
        for call in (bnt.wrap_spans, bnt.wrap_bytes_spans):
            self.assertIn("array.array('Q')", call.__doc__)

    def test_examples(self):
        table = [
            ("The quick brown fox jumps over the lazy dog", 10,
             [0, 9, 10, 19, 20, 25, 26, 34, 35, 43]),
            ("", 10, []),
            ("   ", 10, []),
            ("  aa  ", 10, [2, 4]),
            ("   aaaaaaa bbb", 5, [0, 0, 3, 8, 8, 13, 13, 14]),  # an empty first line
            ("日本", 2, [0, 0, 0, 0, 0, 1, 1, 2]),  # empty cuts, in code points
            ("ab \U0001f600 cd", 7, [0, 2, 3, 7]),  # one code point, four bytes
            ("x ab", 1, [0, 0, 0, 1, 1, 2, 2, 3, 3, 4]),  # pieces cut untrimmed
        ]
        for text, width, want in table:
            with self.subTest(text=text, width=width):
                self.assertEqual(bnt.wrap_spans(text, width), array.array("Q", want))
                self.check(text, width)
        self.assertEqual(bnt.wrap_bytes_spans("日本".encode(), 2),
                         array.array("Q", [0, 0, 0, 0, 0, 3, 3, 6]))
        self.assertEqual(bnt.wrap_bytes_spans("ab \U0001f600 cd".encode(), 7),
                         array.array("Q", [0, 2, 3, 10]))

    def test_every_case_of_the_shared_file(self):
        ran = empty = 0
        for name, width, text, expected in read_cases(CASES_FILE):
            with self.subTest(name):
                if b"\0" in text:
                    self.assertEqual(outcome(bnt.wrap_bytes_spans, text, width),
                                     outcome(bnt.wrap_bytes, text, width))
                    text = before_nul(text)
                if expected is None:
                    self.assertEqual(outcome(bnt.wrap_bytes_spans, text, width),
                                     outcome(bnt.wrap_bytes, text, width))
                    continue
                spans = bnt.wrap_bytes_spans(text, width)
                self.assert_spans_of(text, expected, spans)
                self.assertEqual(spans, bnt._ctypes_wrap_bytes_spans(text, width))
                if utf8(text) is not None:
                    ran += 1
                    empty += self.check(text.decode("utf-8"), width)[1]
        self.assertGreaterEqual(ran, 30)
        self.assertGreater(empty, 0, "no case makes an empty line")

    def test_random_texts_of_many_scripts(self):
        # Words of letters from several scripts, combining marks, emoji
        # sequences (grapheme clusters of many code points) and characters
        # beyond the BMP, between white space of several kinds; widths from
        # narrower than one character (empty lines, clusters cut) to wider
        # than the text, and texts on both sides of 4 KiB.
        pool = ["a", "Z", "\u00e9", "\u0436", "\u05d0", "\u0628", "\u0915\u094d", "\u0e01",
                "\u65e5", "\u3042", "\ud55c", "\U00020000", "\U0001f600", "e\u0301",
                "\U0001f469\u200d\U0001f467", "\U0001f1ef\U0001f1f5", "-", ",", "\u3002"]
        gaps = [" ", " ", " ", "  ", "\n", "\t", "\u3000", "\u00a0", "\u2028", "\r\n"]
        chance = random.Random(14)
        empty = lines = white_lines = 0
        for size in (10, 300, 5000):
            for _ in range(4):
                words = ["".join(chance.choice(pool) for _ in range(chance.randint(1, 12)))
                         for _ in range(size // 12 + 1)]
                text = "".join(word + chance.choice(gaps) for word in words)
                text = chance.choice(("", " ", "\u3000")) + text[:chance.randint(1, len(text))]
                for width in (0, 1, 2, 3, 5, 8, 17, 80, 5000):
                    with self.subTest(size=size, width=width, text=text[:40]):
                        found, blank, white_only = self.check(text, width)
                        lines += found
                        empty += blank
                        white_lines += white_only
        self.assertGreater(lines, 10_000)
        self.assertGreater(empty, 100, "the widths make no empty lines")
        self.assertGreater(white_lines, 10, "no line of white space alone")

    def test_the_corpus(self):
        for path in CORPUS:
            text = path.read_text(encoding="utf-8")
            for width in (1, 80, 5000):
                with self.subTest(path.name, width=width):
                    self.check(text * 2, width)

    def test_bytes_like_data(self):
        data = "aa bb cc 日本語 \U0001f600".encode()
        want = bnt.wrap_bytes_spans(data, 5)
        self.assert_spans_of(data, bnt.wrap_bytes(data, 5), want)
        for bytes_like in (bytearray(data), memoryview(data), memoryview(bytearray(data))):
            with self.subTest(type=type(bytes_like).__name__):
                self.assertEqual(bnt.wrap_bytes_spans(bytes_like, 5), want)
        spaced = bytes(b for byte in data for b in (byte, 0x41))  # every other byte: data
        self.assertEqual(bnt.wrap_bytes_spans(memoryview(spaced)[::2], 5), want)
        long = bytearray(data * 400)  # above 4 KiB
        self.assertEqual(bnt.wrap_bytes_spans(long, 5), bnt.wrap_bytes_spans(bytes(long), 5))

    def test_the_same_errors_as_wrap(self):
        class Named:
            pass

        long = "ab cd " * 1000
        texts = [b"ab", None, Named(), "a\0b", "\0", "a\ud800b", "\ud800\0", long + "\0",
                 "\udcff" + long, long + "\ud800"]
        widths = [5, 5.0, True, -1, 2**32, -(2**70), None, "5"]
        data = [
            "ab", [97], None, b"a\0b", bytearray(b"\xff\0"), b"caf\xe9 x",
            memoryview(b"ab \xed\xa0\x80"), b"\x80", long.encode() + b"\xe6\x97",
            long.encode()[:4100] + b"\xc0\xaf" + long.encode()[4100:], long.encode() + b"\0",
            bytearray(long.encode() + b"\xff\0"),
        ]
        for call, spans_call, inputs in ((bnt.wrap, bnt.wrap_spans, texts),
                                         (bnt.wrap_bytes, bnt.wrap_bytes_spans, data)):
            for i, value in enumerate(inputs):
                # Each bad input with a good width, and two of them with
                # each bad width: which error comes first.
                for width in widths if i in (0, 3) else [5]:
                    with self.subTest(call=spans_call.__name__, value=repr(value)[:30],
                                      width=width):
                        want = outcome(call, value, width)
                        self.assertNotEqual(want[0], "returned")
                        self.assertEqual(outcome(spans_call, value, width), want)
                        with ctypes_path():
                            self.assertEqual(outcome(getattr(bnt, spans_call.__name__), value,
                                                     width), want)

    def test_arguments(self):
        class Text(str):
            pass

        class Data(bytes):
            pass

        class Width(int):
            pass

        self.assertEqual(pairs(bnt.wrap_spans(text="aa bb cc", width=5)), [(0, 2), (3, 8)])
        self.assertEqual(pairs(bnt.wrap_bytes_spans(data=b"aa bb cc", width=5)), [(0, 2), (3, 8)])
        self.assertEqual(pairs(bnt.wrap_spans(Text("aa bb cc"), Width(5))), [(0, 2), (3, 8)])
        self.assertEqual(pairs(bnt.wrap_bytes_spans(Data(b"aa bb cc"), Width(5))), [(0, 2), (3, 8)])
        self.assertEqual(pairs(bnt.wrap_spans("aa bb", 2**32 - 1)), [(0, 5)])
        for call in (bnt.wrap_spans, bnt.wrap_bytes_spans):
            with self.subTest(call.__name__):
                with self.assertRaises(TypeError):
                    call("aa")
                with self.assertRaises(TypeError):
                    call(b"aa" if call is bnt.wrap_bytes_spans else "aa", 5, 6)

    def test_each_result_is_its_own_array(self):
        first = bnt.wrap_spans("aa bb cc dd", 5)
        first[0] = 99
        second = bnt.wrap_spans("aa bb cc dd", 5)
        self.assertEqual(pairs(second), [(0, 2), (3, 5), (6, 11)])
        self.assertIsNot(first, second)

    def test_threads_at_once(self):
        texts = [path.read_text(encoding="utf-8") * 3 for path in CORPUS[:4]]
        want = [(bnt._ctypes_wrap_spans(text, 40),
                 bnt._ctypes_wrap_bytes_spans(text.encode("utf-8"), 40)) for text in texts]
        failures = []

        def work(i):
            data = texts[i].encode("utf-8")
            for _ in range(10):
                if (bnt.wrap_spans(texts[i], 40), bnt.wrap_bytes_spans(data, 40)) != want[i]:
                    failures.append(i)

        threads = [threading.Thread(target=work, args=(i % len(texts),)) for i in range(8)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        self.assertEqual(failures, [])
        self.assertTrue(all(len(spans) > 100 for spans, _ in want))


if __name__ == "__main__":
    unittest.main()
