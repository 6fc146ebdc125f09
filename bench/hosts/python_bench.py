"""The Python rows of the host benchmark (run.sh runs it with the package
installed): median nanoseconds a call over repeated timed batches, in one
process, for each text of TEXTS.tsv (written by texts.py):

* wrap: wrap(str), the same str each call (CPython keeps a str's UTF-8 form
  with it once made, so this is the cost of wrapping a str again);
* wrap_new_str: wrap(str) on a str never wrapped before, each call;
* wrap_bytes: wrap_bytes(bytes);
* wrap_spans, wrap_bytes_spans: the same lines as start and end offsets in
  one array('Q'), of the same str and of the same bytes;
* ctypes_wrap, ctypes_wrap_bytes: the same through the ctypes path, which a
  package without the extension module takes;
* peer: a plain pure-Python wrapper of bytes, cut at the last space that
  fits without splitting a UTF-8 sequence (bytes.rfind): what one writes
  without the library.

With --threads TEXT, instead: wrap(str), wrap_bytes(bytes), wrap_spans(str)
and wrap_bytes_spans(bytes) of TEXT on 1, 2 and 4 threads at once, as
wall-clock nanoseconds per call over all threads (the calls
"wrap/threads=N", "wrap_bytes/threads=N" and so on), each thread a batch
of calls, the thread counts by turns; their throughput against 1 thread is
what the GIL lets through. Rows: host<TAB>call<TAB>text<TAB>bytes<TAB>width<TAB>median_ns.

    python_bench.py [--repetitions N] [--threads TEXT] TEXTS.tsv
"""

from __future__ import annotations

import argparse
import statistics
import sys
import threading
import time

import brenlow_native_tools as bnt

BATCH_NS = 20_000_000  # each timed batch lasts about this long


def peer(data: bytes, width: int) -> list:
    lines = []
    start, end = 0, len(data)
    while start < end:
        while start < end and data[start] == 0x20:
            start += 1
        if end - start <= width:
            if start < end:
                lines.append(data[start:end])
            break
        cut = data.rfind(b" ", start, start + width + 1)
        if cut > start:
            lines.append(data[start:cut].rstrip(b" "))
            start = cut + 1
            continue
        # No space that fits: cut before the sequence the width ends in.
        cut = start + max(width, 1)
        while cut > start + 1 and (data[cut] & 0xC0) == 0x80:
            cut -= 1
        while cut < end and (data[cut] & 0xC0) == 0x80:
            cut += 1
        lines.append(data[start:cut])
        start = cut
    return lines


def timed(call, args, calls: int) -> float:
    start = time.perf_counter_ns()
    for _ in range(calls):
        call(*args)
    return (time.perf_counter_ns() - start) / calls


def calls_per_batch(once_ns: float) -> int:
    return max(1, int(BATCH_NS / max(once_ns, 1.0)))


def median_ns(call, args, repetitions: int) -> float:
    calls = calls_per_batch(timed(call, args, 1))
    return statistics.median(timed(call, args, calls) for _ in range(repetitions))


def new_str_median_ns(text: str, width: int, repetitions: int) -> float:
    def batch(calls):
        copies = [(text + ".")[:-1] for _ in range(calls)]  # new str objects
        start = time.perf_counter_ns()
        for copy in copies:
            bnt.wrap(copy, width)
        return (time.perf_counter_ns() - start) / calls

    calls = calls_per_batch(batch(1))
    return statistics.median(batch(calls) for _ in range(repetitions))


def threads_ns(function, text, width: int, threads: int, calls: int) -> float:
    barrier = threading.Barrier(threads + 1)

    def work():
        barrier.wait()
        for _ in range(calls):
            function(text, width)

    workers = [threading.Thread(target=work) for _ in range(threads)]
    for worker in workers:
        worker.start()
    barrier.wait()
    start = time.perf_counter_ns()
    for worker in workers:
        worker.join()
    return (time.perf_counter_ns() - start) / (threads * calls)


def read_texts(path: str):
    with open(path, encoding="utf-8") as listing:
        for row in listing:
            name, width, file = row.rstrip("\n").split("\t")
            with open(file, "rb") as text:
                yield name, int(width), text.read()


def row(call: str, name: str, size: int, width: int, ns: float) -> None:
    print(f"python\t{call}\t{name}\t{size}\t{width}\t{ns:.0f}", flush=True)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--repetitions", type=int, default=11)
    parser.add_argument("--threads", metavar="TEXT")
    parser.add_argument("texts")
    options = parser.parse_args()
    if bnt.BACKEND != "extension":
        print(f"python_bench: the package uses the {bnt.BACKEND} path", file=sys.stderr)
    for name, width, data in read_texts(options.texts):
        text = data.decode("utf-8")
        if options.threads:
            if name != options.threads:
                continue
            for call, function, argument in (("wrap", bnt.wrap, text),
                                             ("wrap_bytes", bnt.wrap_bytes, data),
                                             ("wrap_spans", bnt.wrap_spans, text),
                                             ("wrap_bytes_spans", bnt.wrap_bytes_spans, data)):
                # Each thread makes a whole batch of calls, so that starting
                # and joining the threads is a small part of the time.
                calls = calls_per_batch(timed(function, (argument, width), 1))
                counts = (1, 2, 4)
                samples = {threads: [] for threads in counts}
                for _ in range(options.repetitions):  # by turns, so drift hits all counts alike
                    for threads in counts:
                        samples[threads].append(threads_ns(function, argument, width, threads, calls))
                for threads in counts:
                    row(f"{call}/threads={threads}", name, len(data), width,
                        statistics.median(samples[threads]))
            continue
        calls = [
            ("wrap", bnt.wrap, (text, width)),
            ("wrap_bytes", bnt.wrap_bytes, (data, width)),
            ("wrap_spans", bnt.wrap_spans, (text, width)),
            ("wrap_bytes_spans", bnt.wrap_bytes_spans, (data, width)),
            ("ctypes_wrap", bnt._ctypes_wrap, (text, width)),
            ("ctypes_wrap_bytes", bnt._ctypes_wrap_bytes, (data, width)),
            ("peer", peer, (data, width)),
        ]
        for call, function, args in calls:
            row(call, name, len(data), width, median_ns(function, args, options.repetitions))
            if call == "wrap":
                row("wrap_new_str", name, len(data), width,
                    new_str_median_ns(text, width, options.repetitions))
    return 0


if __name__ == "__main__":
    sys.exit(main())
