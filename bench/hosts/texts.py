"""Writes the texts of the host benchmark into OUT_DIR, and OUT_DIR/texts.tsv
listing them (text<TAB>width<TAB>file), the list every host's program reads:

* message: a fixed 60-byte English sentence, at width 20;
* NAME-1MiB for each headline text of bench/make_texts.py (made in
  OUT_DIR/headline): its first MiB, cut at the code point boundary at or
  before that size, at width 80;
* NAME-1KiB: its first KiB, cut the same way, at width 80. A text this small
  is wrapped again and again, so the processor learns it: these rows show
  what a call costs, the 1 MiB rows what the text costs.

    python3 bench/hosts/texts.py OUT_DIR
"""

import subprocess
import sys
from pathlib import Path

MAKE_TEXTS = Path(__file__).resolve().parent.parent / "make_texts.py"
MESSAGE = b"The quick brown fox jumps over the lazy dog and keeps going."
SIZES = {"1KiB": 1 << 10, "1MiB": 1 << 20}


def cut(data: bytes, size: int) -> bytes:
    assert len(data) >= size, "a headline text is at least 1 MiB"
    end = size
    while end > 0 and (data[end] & 0xC0) == 0x80:  # a continuation byte starts no code point
        end -= 1
    return data[:end]


def main(out: Path) -> None:
    assert len(MESSAGE) == 60
    out.mkdir(parents=True, exist_ok=True)
    headline = out / "headline"
    subprocess.run([sys.executable, str(MAKE_TEXTS), "--out", str(headline)], check=True,
                   stderr=subprocess.DEVNULL)
    rows = [("message", 20, MESSAGE)]
    listing = (headline / "texts.tsv").read_text(encoding="utf-8").splitlines()[1:]
    for name in (row.split("\t")[0] for row in listing):
        data = (headline / f"{name}.txt").read_bytes()
        for label, size in SIZES.items():
            rows.append((f"{name}-{label}", 80, cut(data, size)))
    with open(out / "texts.tsv", "w", encoding="utf-8") as listing_file:
        for name, width, data in rows:
            data.decode("utf-8")  # well-formed, or the cut is wrong
            file = out / f"{name}.txt"
            file.write_bytes(data)
            listing_file.write(f"{name}\t{width}\t{file}\n")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(Path(sys.argv[1]))
