"""Turns the host benchmark's rows (run.sh) into Markdown: each host call as
a multiple of the C call on the same text (median against median, one run),
the thread scaling, and each host's goals with whether they are met. A row
measured in several rounds counts as the median of its rounds.

    python3 bench/hosts/table.py ROWS.tsv...

Rows: host<TAB>call<TAB>text<TAB>bytes<TAB>width<TAB>median_ns. A call named
CALL/threads=N is wall-clock time per call with N threads at once.
"""

from __future__ import annotations

import re
import statistics
import sys
from collections import defaultdict

THREADS = re.compile(r"^(.*)/threads=([0-9]+)$")


def read(paths):
    """The rows, one for each host, call, text and width: the median of the
    rounds that measured it."""
    rounds = defaultdict(list)
    for path in paths:
        with open(path, encoding="utf-8") as file:
            for line in file:
                if line.strip():
                    host, call, text, size, width, ns = line.rstrip("\n").split("\t")
                    rounds[(host, call, text, int(size), int(width))].append(float(ns))
    return [(*key, statistics.median(ns)) for key, ns in rounds.items()]


def times(value: float) -> str:
    return f"{value:.2f}x"


def python_goals(ratio, rows_of):
    """(goal, worst figure, met) for the Python host."""
    goals = []
    for call in ("wrap", "wrap_bytes"):
        if ratio.get(("python", call, "message")) is not None:
            worst = ratio[("python", call, "message")]
            goals.append((f"`{call}` on the 60-byte message at most 3x the C call",
                          times(worst), worst <= 3))
        big = {text: r for (host, c, text), r in ratio.items()
               if host == "python" and c == call and text.endswith("-1MiB")}
        if big:
            text, worst = max(big.items(), key=lambda item: item[1])
            goals.append((f"`{call}` at 1 MiB at most 1.5x the C call on every text",
                          f"{times(worst)} ({text})", worst <= 1.5))
        peer = rows_of("python", "peer")
        mine = rows_of("python", call)
        if peer and mine:
            text, worst = max(((t, mine[t] / peer[t]) for t in mine if t in peer),
                              key=lambda item: item[1])
            goals.append((f"`{call}` faster than the pure-Python peer on every text",
                          f"{worst:.3f} of the peer's time at most ({text})", worst < 1))
    return goals


GOALS = {"python": python_goals}


def main(paths) -> int:
    rows = read(paths)
    base = {(text, width): ns for host, call, text, _, width, ns in rows if host == "C"}
    sizes = {}
    columns = []
    values = defaultdict(dict)
    threads = defaultdict(dict)
    for host, call, text, size, width, ns in rows:
        sizes[(text, width)] = size
        scaling = THREADS.match(call)
        if scaling:
            threads[(host, scaling[1], text)][int(scaling[2])] = ns
            continue
        if host == "C":
            continue
        if (host, call) not in columns:
            columns.append((host, call))
        values[(host, call)][(text, width)] = ns

    ratio = {}
    print("| text | bytes | width | C call (ns) | "
          + " | ".join(f"{host} `{call}`" for host, call in columns) + " |")
    print("|---|--:|--:|--:|" + "--:|" * len(columns))
    for key in sorted(base, key=lambda k: (k[0] != "message", k[0].rsplit("-", 1)[-1], k[0])):
        cells = []
        for column in columns:
            ns = values[column].get(key)
            if ns is None:
                cells.append("")
                continue
            ratio[(column[0], column[1], key[0])] = ns / base[key]
            cells.append(times(ns / base[key]))
        print(f"| {key[0]} | {sizes[key]} | {key[1]} | {base[key]:.0f} | " + " | ".join(cells)
              + " |")

    if threads:
        print("\n| host | call | text | threads | ns per call | throughput vs 1 thread |")
        print("|---|---|---|--:|--:|--:|")
        for (host, call, text), by_count in threads.items():
            for count in sorted(by_count):
                speedup = by_count[1] / by_count[count] if 1 in by_count else float("nan")
                print(f"| {host} | `{call}` | {text} | {count} | {by_count[count]:.0f} | "
                      f"{times(speedup)} |")

    def rows_of(host, call):
        return {text: ns for (text, _), ns in values[(host, call)].items()}

    goals = []
    for host, goal in GOALS.items():
        goals += [(host, *g) for g in goal(ratio, rows_of)]
        for (h, call, text), by_count in threads.items():
            if h == host and 1 in by_count and 4 in by_count:
                speedup = by_count[1] / by_count[4]
                two = f", 2 threads {times(by_count[1] / by_count[2])}" if 2 in by_count else ""
                goals.append((host, f"`{call}` ({text}) on 4 threads at least 3x the "
                              "throughput of 1", f"{times(speedup)}{two}", speedup >= 3))
    if goals:
        print("\n| host | goal | figure | met |")
        print("|---|---|---|---|")
        for host, goal, figure, met in goals:
            print(f"| {host} | {goal} | {figure} | {'yes' if met else '**no**'} |")
    return 0


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1:]))
