"""Writes the texts of the host benchmark into OUT_DIR, and OUT_DIR/texts.tsv
listing them (text<TAB>width<TAB>file), the list every host's program reads:

* message: a fixed 60-byte English sentence, at width 20;
* NAME-1KiB and NAME-1MiB for each bench/corpus/NAME.txt: the file repeated
  and cut to 1 KiB and to 1 MiB at the code point boundary at or before that
  size, at width 80.

    python3 bench/hosts/texts.py OUT_DIR
"""

import sys
from pathlib import Path

CORPUS = Path(__file__).resolve().parent.parent / "corpus"
MESSAGE = b"The quick brown fox jumps over the lazy dog and keeps going."
SIZES = {"1KiB": 1 << 10, "1MiB": 1 << 20}


def cut(data: bytes, size: int) -> bytes:
    data = data * (size // len(data) + 1)
    end = size
    while end > 0 and (data[end] & 0xC0) == 0x80:  # a continuation byte starts no code point
        end -= 1
    return data[:end]


def main(out: Path) -> None:
    assert len(MESSAGE) == 60
    out.mkdir(parents=True, exist_ok=True)
    rows = [("message", 20, MESSAGE)]
    for path in sorted(CORPUS.glob("*.txt")):
        for label, size in SIZES.items():
            rows.append((f"{path.stem}-{label}", 80, cut(path.read_bytes(), size)))
    with open(out / "texts.tsv", "w", encoding="utf-8") as listing:
        for name, width, data in rows:
            data.decode("utf-8")  # well-formed, or the cut is wrong
            file = out / f"{name}.txt"
            file.write_bytes(data)
            listing.write(f"{name}\t{width}\t{file}\n")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(Path(sys.argv[1]))
