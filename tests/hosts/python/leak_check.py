"""Checks that the installed Python package leaks no memory: after a warm-up,
many calls of wrap, wrap_bytes, wrap_spans and wrap_bytes_spans (and of
the error paths) leave the resident set size flat within a bound. Then it
shows that the check would see a leak: calls that never release their
record must cross the same bound.

    build/venv/bin/python tests/hosts/python/leak_check.py

Linux only (it reads /proc/self/statm). The numbers below are the same for
every host's leak check."""

import gc
import os
import sys

import brenlow_native_tools as bnt

TEXT = (
    "The quick brown fox jumps over the lazy dog, twice. 日本語のテキストも、"
    "正しく折り返されます。 Ünïcödé façade — naïve café; 👩‍👩‍👧 family, 🇯🇵 flag. "
    "Съешь же ещё этих мягких французских булок. काचं शक्नोम्यत्तुम् । "
)
WIDTH = 24
WARM_UP = 10_000  # iterations before the baseline
ROUNDS = 8  # measured rounds after it ...
PER_ROUND = 5_000  # ... of this many iterations
BOUND = 4 << 20  # bytes the resident set may grow by
LEAK_STEP = 1_000  # iterations between readings while leaking on purpose

PAGE = os.sysconf("SC_PAGE_SIZE")
DATA = TEXT.encode("utf-8")
MALFORMED = DATA[:40] + b"\xc0\xaf" + DATA[40:]
# Long enough for the extension to release the GIL and keep its spans on
# the heap.
LONG = TEXT * 20
LONG_DATA = LONG.encode("utf-8")
# The error paths: each call with what it refuses, and how.
REFUSED = (
    (bnt.wrap_bytes_spans, MALFORMED, UnicodeDecodeError),
    (bnt.wrap_spans, TEXT + "\0", ValueError),
    (bnt.wrap_bytes, MALFORMED, UnicodeDecodeError),
    (bnt.wrap, TEXT + "\0", ValueError),
)


def resident() -> int:
    gc.collect()
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * PAGE


def iteration(i: int) -> None:
    bnt.wrap(TEXT, WIDTH)
    bnt.wrap_bytes(DATA, WIDTH)
    bnt.wrap_spans(TEXT, WIDTH)
    bnt.wrap_bytes_spans(DATA, WIDTH)
    if i % 8 == 0:
        bnt.wrap(LONG, WIDTH)
        bnt.wrap_spans(LONG, WIDTH)
        bnt.wrap_bytes_spans(LONG_DATA, WIDTH)
        for call, refused, error in REFUSED:
            try:
                call(refused, WIDTH)
            except error:
                pass


def leaking_iteration(library) -> None:
    library.wrap(DATA, WIDTH)  # the record is never handed back


def main() -> int:
    lines = len(bnt.wrap(TEXT, WIDTH))
    for i in range(WARM_UP):
        iteration(i)
    baseline = resident()
    readings = []
    for round_ in range(ROUNDS):
        for i in range(PER_ROUND):
            iteration(i)
        readings.append(resident() - baseline)
    calls = ROUNDS * PER_ROUND * 4
    growth = max(readings)
    print(f"{len(DATA)}-byte text, {lines} lines at width {WIDTH}; baseline "
          f"{baseline >> 10} KiB after {WARM_UP} warm-up iterations")
    print("growth after each round of %d iterations (KiB): %s"
          % (PER_ROUND, " ".join(str(r >> 10) for r in readings)))
    print(f"{calls} calls: largest growth {growth >> 10} KiB, {growth / calls:.1f} bytes a call "
          f"(bound {BOUND >> 10} KiB)")
    ok = growth <= BOUND

    library = bnt._load()
    start = resident()
    leaked_calls = 0
    # The growth that ends the loop is the one judged: read again, the
    # resident set may have given some back in between.
    crossed = 0
    while leaked_calls < ROUNDS * PER_ROUND and crossed <= BOUND:
        for _ in range(LEAK_STEP):
            leaking_iteration(library)
        leaked_calls += LEAK_STEP
        crossed = resident() - start
    if crossed > BOUND:
        print(f"check of the check: records never released crossed the bound after "
              f"{leaked_calls} calls ({crossed / leaked_calls:.0f} bytes a call)")
    else:
        print(f"FAIL: {leaked_calls} records never released grew the resident set by only "
              f"{crossed >> 10} KiB: the check cannot see a leak")
        ok = False
    if not ok and growth > BOUND:
        print(f"FAIL: the resident set grew by {growth >> 10} KiB, more than {BOUND >> 10} KiB")
    return 0 if ok else 1


if __name__ == "__main__":
    if not sys.platform.startswith("linux"):
        sys.exit("leak_check.py reads /proc/self/statm: Linux only")
    sys.exit(main())
