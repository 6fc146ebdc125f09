#!/usr/bin/env python3
"""Writes the Unicode property tables of the library as C++ source.

Reads the Unicode 13.0 character database (JSON encoding, as in
data/ucd-13.0.0) and writes src/unicode/data/unicode_data.generated.{h,cpp}
and src/unicode/data/line_break_bytes.generated.h:

  * the line-break class of every code point, with the resolutions of
    UAX #14 rule LB1 applied and two facts folded into the class so that the
    run-time needs one lookup: East_Asian_Width F/W/H for OP and CP (rule
    LB30 looks at it) and "unassigned Extended_Pictographic" for ID (LB30b);
  * the grapheme-cluster-break property of every code point, with
    Extended_Pictographic folded in (GB11);
  * the White_Space ranges;
  * the line-break class again, in tables that UTF-8 bytes index without
    decoding: one entry per two-byte sequence (by lead and second byte), and
    for three-byte sequences a block of 64 per lead and second byte, indexed
    by the third; these in a header of their own, usable at compile time, so
    that the byte tests of the line breaker's fast paths are proven against
    them by the compiler.

Usage: gen_unicode_tables.py UCD_DIR OUT_DIR
The output depends on the input files only, byte for byte.
"""

import json
import os
import sys

MAX_CP = 0x110000
BLOCK_BITS = 7
BLOCK = 1 << BLOCK_BITS

# Resolved line-break classes, in enum order. The folded variants:
#   OP_WIDE, CP_WIDE  OP/CP with East_Asian_Width F, W or H (LB30 does not apply)
#   ID_PICT_CN        ID that is Extended_Pictographic and unassigned (LB30b)
LINE_BREAK_CLASSES = [
    "BK", "CR", "LF", "NL", "SP", "ZW", "ZWJ", "CM", "WJ", "GL",
    "CL", "CP", "CP_WIDE", "EX", "IS", "SY", "OP", "OP_WIDE", "QU", "B2",
    "BA", "HY", "NS", "BB", "HL", "IN", "NU", "AL", "PR", "PO",
    "ID", "ID_PICT_CN", "EB", "EM", "JL", "JV", "JT", "H2", "H3", "RI",
    "CB",
]

GRAPHEME_CLASSES = [
    "Other", "CR", "LF", "Control", "Extend", "ZWJ", "Regional_Indicator",
    "Prepend", "SpacingMark", "L", "V", "T", "LV", "LVT",
    "Extended_Pictographic",
]


def load(ucd, relative, key):
    with open(os.path.join(ucd, relative), encoding="utf-8") as f:
        return json.load(f)[key]


def ranges(entries, field, wanted=None):
    """Yields (first, last, value) for the entries, optionally filtered."""
    for e in entries:
        value = e[field]
        if wanted is not None and value != wanted:
            continue
        r = e["range"]
        first = int(r[0], 16)
        last = int(r[-1], 16)
        yield first, last, value


def fill(default, entries, field, wanted=None):
    table = [default] * MAX_CP
    for first, last, value in ranges(entries, field, wanted):
        for cp in range(first, last + 1):
            table[cp] = value if wanted is None else True
    return table


def build(ucd):
    line_break = fill("XX", load(ucd, "LineBreak.json", "LineBreak"), "lineBreakProperty")
    east_asian = fill("N", load(ucd, "EastAsianWidth.json", "EastAsianWidth"), "width")
    category = fill(
        "Cn",
        load(ucd, "extracted/DerivedGeneralCategory.json", "DerivedGeneralCategory"),
        "category",
    )
    pictographic = [False] * MAX_CP
    for first, last, _ in ranges(
        load(ucd, "emoji/emoji-data.json", "emoji-data"), "property", "Extended_Pictographic"
    ):
        for cp in range(first, last + 1):
            pictographic[cp] = True
    grapheme = fill(
        "Other",
        load(ucd, "auxiliary/GraphemeBreakProperty.json", "GraphemeBreakProperty"),
        "property",
    )
    white_space = [
        (first, last)
        for first, last, _ in ranges(load(ucd, "PropList.json", "PropList"), "property",
                                     "White_Space")
    ]

    lb = [0] * MAX_CP
    gcb = [0] * MAX_CP
    lb_index = {name: i for i, name in enumerate(LINE_BREAK_CLASSES)}
    gcb_index = {name: i for i, name in enumerate(GRAPHEME_CLASSES)}
    for cp in range(MAX_CP):
        cls = line_break[cp]
        # LB1
        if cls in ("AI", "SG", "XX"):
            cls = "AL"
        elif cls == "SA":
            cls = "CM" if category[cp] in ("Mn", "Mc") else "AL"
        elif cls == "CJ":
            cls = "NS"
        if cls in ("OP", "CP") and east_asian[cp] in ("F", "W", "H"):
            cls += "_WIDE"
        if pictographic[cp] and category[cp] == "Cn":
            if cls != "ID":
                sys.exit(f"U+{cp:04X}: unassigned pictographic with class {cls}, not ID")
            cls = "ID_PICT_CN"
        lb[cp] = lb_index[cls]

        g = grapheme[cp]
        if pictographic[cp]:
            if g != "Other":
                sys.exit(f"U+{cp:04X}: Extended_Pictographic with grapheme class {g}")
            g = "Extended_Pictographic"
        gcb[cp] = gcb_index[g]
    return lb, gcb, white_space


def two_stage(values):
    """Splits a per-code-point array into an index of blocks and the blocks."""
    blocks = []
    seen = {}
    index = []
    for start in range(0, MAX_CP, BLOCK):
        block = tuple(values[start:start + BLOCK])
        if block not in seen:
            seen[block] = len(blocks)
            blocks.append(block)
        index.append(seen[block])
    return index, blocks


def by_utf8_bytes(lb):
    """The line-break classes as UTF-8 bytes index them.

    Two-byte sequences: the entry at (lead << 6) + second - 0x3080, which is
    the code point itself, so the table holds U+0000..U+07FF. Three-byte
    sequences: a block of 64 at (lead << 6) + second - 0x3880, which is the
    code point >> 6, then the entry at third - 0x80 in that block.
    """
    two = lb[:0x800]
    index = []
    blocks = []
    seen = {}
    for start in range(0, 0x10000, 64):
        block = tuple(lb[start:start + 64])
        if block not in seen:
            seen[block] = len(blocks)
            blocks.append(block)
        index.append(seen[block])
    return two, index, blocks


def c_array(type_name, name, values, per_line=16, storage="extern const"):
    lines = [f"{storage} {type_name} {name}[{len(values)}] = {{"]
    for i in range(0, len(values), per_line):
        lines.append("    " + ", ".join(str(v) for v in values[i:i + per_line]) + ",")
    lines.append("};")
    return "\n".join(lines)


HEADER_TEMPLATE = """\
// Generated by tools/gen_unicode_tables.py from the Unicode 13.0 character
// database in data/ucd-13.0.0. Do not edit; run the generator instead.
// clang-format off
#pragma once

#include <cstdint>

namespace brenlow::unicode {{

// UAX #14 line-break classes after rule LB1, with East_Asian_Width folded
// into OP/CP (OP_WIDE, CP_WIDE: F, W or H) and unassigned
// Extended_Pictographic folded into ID (ID_PICT_CN).
enum class LineBreakClass : std::uint8_t {{
{lb_enum}
}};
inline constexpr int kLineBreakClassCount = {lb_count};

// UAX #29 Grapheme_Cluster_Break values, with Extended_Pictographic folded in
// (all such code points have the value Other in the data).
enum class GraphemeClass : std::uint8_t {{
{gcb_enum}
}};
inline constexpr int kGraphemeClassCount = {gcb_count};

inline constexpr int kBlockBits = {block_bits};

// The line-break classes of U+0000..U+007F, usable at compile time.
inline constexpr LineBreakClass kAsciiLineBreakClasses[128] = {{
{ascii_lb}
}};

extern const {lb_index_type} kLineBreakIndex[{index_len}];
extern const std::uint8_t kLineBreakBlocks[{lb_blocks_len}];
extern const {gcb_index_type} kGraphemeIndex[{index_len}];
extern const std::uint8_t kGraphemeBlocks[{gcb_blocks_len}];

// White_Space, as inclusive code point ranges in ascending order.
struct CodePointRange {{
  char32_t first;
  char32_t last;
}};
extern const CodePointRange kWhiteSpaceRanges[{ws_len}];
inline constexpr int kWhiteSpaceRangeCount = {ws_len};

}}  // namespace brenlow::unicode
"""

BYTES_TEMPLATE = """\
// Generated by tools/gen_unicode_tables.py from the Unicode 13.0 character
// database in data/ucd-13.0.0. Do not edit; run the generator instead.
// clang-format off
#pragma once

#include <cstdint>

namespace brenlow::unicode {{

// The line-break classes straight from UTF-8 bytes, without decoding, as
// LineBreakClass values (unicode_data.generated.h). A two-byte sequence's
// class is kLineBreakTwoBytes[(lead << 6) + second - 0x3080] (that index is
// the code point). A three-byte sequence's is
// kLineBreakThreeBytesBlocks[(block << 6) + third - 0x80], where block is
// kLineBreakThreeBytesIndex[(lead << 6) + second - 0x3880] (that index is the
// code point >> 6). Usable at compile time.
{arrays}

}}  // namespace brenlow::unicode
"""

SOURCE_TEMPLATE = """\
// Generated by tools/gen_unicode_tables.py from the Unicode 13.0 character
// database in data/ucd-13.0.0. Do not edit; run the generator instead.
// clang-format off
#include "unicode/data/unicode_data.generated.h"

namespace brenlow::unicode {{

{arrays}

}}  // namespace brenlow::unicode
"""


def index_type(blocks):
    return "std::uint8_t" if len(blocks) <= 256 else "std::uint16_t"


def flatten(blocks):
    return [v for block in blocks for v in block]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    ucd, out = sys.argv[1], sys.argv[2]
    lb, gcb, white_space = build(ucd)
    lb_index, lb_blocks = two_stage(lb)
    gcb_index, gcb_blocks = two_stage(gcb)
    two_bytes, three_index, three_blocks = by_utf8_bytes(lb)

    header = HEADER_TEMPLATE.format(
        lb_enum="\n".join(f"  {name}," for name in LINE_BREAK_CLASSES),
        lb_count=len(LINE_BREAK_CLASSES),
        gcb_enum="\n".join(f"  {name}," for name in GRAPHEME_CLASSES),
        gcb_count=len(GRAPHEME_CLASSES),
        block_bits=BLOCK_BITS,
        lb_index_type=index_type(lb_blocks),
        gcb_index_type=index_type(gcb_blocks),
        index_len=len(lb_index),
        lb_blocks_len=len(lb_blocks) * BLOCK,
        gcb_blocks_len=len(gcb_blocks) * BLOCK,
        ws_len=len(white_space),
        ascii_lb="\n".join(
            "    " + " ".join(f"LineBreakClass::{LINE_BREAK_CLASSES[v]}," for v in lb[i:i + 8])
            for i in range(0, 128, 8)),
    )
    arrays = [
        c_array(index_type(lb_blocks), "kLineBreakIndex", lb_index),
        c_array("std::uint8_t", "kLineBreakBlocks", flatten(lb_blocks)),
        c_array(index_type(gcb_blocks), "kGraphemeIndex", gcb_index),
        c_array("std::uint8_t", "kGraphemeBlocks", flatten(gcb_blocks)),
        "extern const CodePointRange kWhiteSpaceRanges[{}] = {{\n{}\n}};".format(
            len(white_space),
            "\n".join(f"    {{0x{a:04X}, 0x{b:04X}}}," for a, b in white_space),
        ),
    ]
    source = SOURCE_TEMPLATE.format(arrays="\n\n".join(arrays))
    byte_tables = BYTES_TEMPLATE.format(arrays="\n\n".join([
        c_array("std::uint8_t", "kLineBreakTwoBytes", two_bytes, storage="inline constexpr"),
        c_array(index_type(three_blocks), "kLineBreakThreeBytesIndex", three_index,
                storage="inline constexpr"),
        c_array("std::uint8_t", "kLineBreakThreeBytesBlocks", flatten(three_blocks),
                storage="inline constexpr"),
    ]))

    os.makedirs(out, exist_ok=True)
    for name, text in (("unicode_data.generated.h", header),
                       ("unicode_data.generated.cpp", source),
                       ("line_break_bytes.generated.h", byte_tables)):
        with open(os.path.join(out, name), "w", encoding="utf-8", newline="\n") as f:
            f.write(text)


if __name__ == "__main__":
    main()
