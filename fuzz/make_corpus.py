#!/usr/bin/env python3
"""Writes the seed corpora of the fuzzers into fuzz/corpus/<target>/.

fuzz_wrap: every case of tests/cases/wrap_cases.tsv, a few conformance
cases of the line-break test at small widths, and the start of each
benchmark text (real prose in several scripts, which the line breaker's
shortcuts take); each seed is the width as 4 bytes, little endian, then the
text.
fuzz_services: conformance cases of both break tests as raw UTF-8 (mode 1),
the start of each benchmark text (mode 1),
the whole sample table once (mode 0), a few scalar values (mode 2) and
every class twice over (modes 3 and 4).
fuzz_utf8: the start of each benchmark text and runs of the boundary
sequences of the table of well-formed UTF-8, each well-formed and with a
malformed or truncated sequence put in after a block's worth of ASCII; each
seed is the offset of the text from an aligned block (one byte), then the
text.

Run from anywhere: python3 fuzz/make_corpus.py
"""
import json
import pathlib
import re
import shutil
import struct

ROOT = pathlib.Path(__file__).resolve().parent.parent
CORPUS = ROOT / "fuzz" / "corpus"
UCD = ROOT / "data" / "ucd-13.0.0" / "auxiliary"


def unescape(field):
    out = bytearray()
    i = 0
    while i < len(field):
        c = field[i]
        if c != "\\":
            out += c.encode("utf-8")
            i += 1
            continue
        e = field[i + 1]
        if e in "\\tnr":
            out += {"\\": b"\\", "t": b"\t", "n": b"\n", "r": b"\r"}[e]
            i += 2
        elif e == "x":
            out.append(int(field[i + 2 : i + 4], 16))
            i += 4
        elif e == "u":
            close = field.index("}", i)
            out += chr(int(field[i + 3 : close], 16)).encode("utf-8")
            i = close + 1
        else:
            raise ValueError("unknown escape in " + field)
    return bytes(out)


def width_bytes(width):
    # The fuzzer reduces widths modulo 48 unless the fourth byte is F0 or more.
    assert width < 48 or width >> 24 >= 0xF0, width
    return struct.pack("<I", width)


def conformance_texts(name, step):
    cases = json.loads((UCD / (name + ".json")).read_text(encoding="utf-8"))[name]
    for case in cases[::step]:
        cps = re.findall(r"[0-9A-F]{4,6}", case)
        yield "".join(chr(int(cp, 16)) for cp in cps).encode("utf-8")


def text_starts(size):
    """The first `size` bytes or so of each benchmark text, cut at a code
    point boundary."""
    for path in sorted((ROOT / "bench" / "corpus").glob("*.txt")):
        data = path.read_bytes()[:size]
        while data and (data[-1] & 0xC0) == 0x80:
            data = data[:-1]
        if data and data[-1] >= 0xC0:
            data = data[:-1]
        yield path.stem, data


def reset(target):
    directory = CORPUS / target
    shutil.rmtree(directory, ignore_errors=True)
    directory.mkdir(parents=True)
    return directory


def main():
    wrap = reset("fuzz_wrap")
    cases = (ROOT / "tests" / "cases" / "wrap_cases.tsv").read_text(encoding="utf-8")
    for line in cases.splitlines():
        if not line or line.startswith("#"):
            continue
        name, width, text = line.split("\t")[:3]
        (wrap / ("case_" + name)).write_bytes(width_bytes(int(width)) + unescape(text))
    for k, text in enumerate(conformance_texts("LineBreakTest", 997)):
        (wrap / ("line_break_test_%d" % k)).write_bytes(width_bytes(1 + k % 6) + text)
    for name, text in text_starts(1500):
        (wrap / ("text_" + name)).write_bytes(width_bytes(40) + text)

    services = reset("fuzz_services")
    for k, text in enumerate(conformance_texts("LineBreakTest", 307)):
        (services / ("line_break_test_%d" % k)).write_bytes(b"\x01" + text)
    for k, text in enumerate(conformance_texts("GraphemeBreakTest", 61)):
        (services / ("grapheme_break_test_%d" % k)).write_bytes(b"\x01" + text)
    for name, text in text_starts(600):
        (services / ("text_" + name)).write_bytes(b"\x01" + text)
    (services / "sample_table").write_bytes(b"\x00" + bytes(range(256)))
    (services / "grapheme_classes").write_bytes(b"\x03" + bytes(range(15)) * 2)
    (services / "line_break_classes").write_bytes(b"\x04" + bytes(range(40)) * 2)
    scalars = [0x61, 0x20, 0x1F469, 0x200D, 0x1F4BB, 0x1F1E6, 0x1F1E7, 0x0600, 0x10FFFF]
    (services / "scalars").write_bytes(b"\x02" + b"".join(struct.pack(">I", v)[1:] for v in scalars))

    utf8 = reset("fuzz_utf8")
    for offset, (name, text) in zip([0, 13, 31, 7, 20, 1, 30, 16, 25], text_starts(600)):
        (utf8 / ("text_" + name)).write_bytes(bytes([offset]) + text)
    boundaries = b"".join(
        bytes.fromhex(h)
        for h in "01 7F C280 DFBF E0A080 E0BFBF E18080 ECBFBF ED8080 ED9FBF EE8080 EFBFBF "
        "F0908080 F0BFBFBF F1808080 F3BFBFBF F4808080 F48FBFBF".split()
    )
    (utf8 / "boundaries").write_bytes(b"\x05" + boundaries * 3)
    malformed = {
        "stray_continuation": "80",
        "overlong_two": "C0AF",
        "overlong_three": "E09FBF",
        "surrogate": "EDA080",
        "overlong_four": "F08FBFBF",
        "above_max": "F4908080",
        "lead_f5": "F5808080",
        "truncated_three": "E697",
        "truncated_four": "F09F98",
    }
    for name, h in malformed.items():
        (utf8 / ("in_block_" + name)).write_bytes(b"\x03" + b"a" * 34 + bytes.fromhex(h) + b"bc")
        (utf8 / ("at_end_" + name)).write_bytes(b"\x00" + b"a" * 30 + bytes.fromhex(h))


if __name__ == "__main__":
    main()
