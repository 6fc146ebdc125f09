"""Turns the host benchmark's rows (run.sh) into Markdown: one table of each
host call as a multiple of the C call on the same text, the Python thread
scaling, and each host's goals with whether they are met.

    python3 bench/hosts/table.py ROUND.tsv...

Each file holds the rows of one round: host<TAB>call<TAB>text<TAB>bytes<TAB>
width<TAB>median_ns, the C call as host C. A cell is the median over the
rounds of the ratio within a round (host call over the C call measured
seconds before it), so that a round slowed down as a whole moves it little.
A call named CALL/threads=N is wall-clock time per call with N threads at
once; its figure is the median of its rows.
"""

from __future__ import annotations

import re
import statistics
import sys
from collections import defaultdict

THREADS = re.compile(r"^(.*)/threads=([0-9]+)$")


def read(path):
    with open(path, encoding="utf-8") as file:
        for line in file:
            if line.strip():
                host, call, text, size, width, ns = line.rstrip("\n").split("\t")
                yield host, call, text, int(size), int(width), float(ns)


def times(value: float) -> str:
    return f"{value:.2f}x"


def microseconds(ns: float) -> str:
    return f"{ns / 1000:.2f}" if ns < 10_000 else f"{ns / 1000:.0f}"


def order(text: str):
    """message first, then the 1 KiB texts, then the 1 MiB ones."""
    return (text != "message", text.rsplit("-", 1)[-1], text)


class Rounds:
    def __init__(self, paths):
        self.c = defaultdict(list)  # text -> C ns, a round each
        self.ns = defaultdict(dict)  # (host, call) -> text -> [ns, a round each]
        self.ratios = defaultdict(lambda: defaultdict(list))  # (host, call) -> text -> ratios
        self.by_round = []  # a round's {(host, call, text): ns}
        self.sizes, self.widths, self.host_widths = {}, {}, {}
        self.columns = []
        self.threads = defaultdict(lambda: defaultdict(list))  # (host, call, text) -> N -> ns
        for path in paths:
            rows = list(read(path))
            c = {text: ns for host, _, text, _, _, ns in rows if host == "C"}
            measured = {}
            for host, call, text, size, width, ns in rows:
                self.sizes[text] = size
                scaling = THREADS.match(call)
                if scaling:
                    self.threads[(host, scaling[1], text)][int(scaling[2])].append(ns)
                elif host == "C":
                    self.c[text].append(ns)
                    self.widths[text] = width
                else:
                    if (host, call) not in self.columns:
                        self.columns.append((host, call))
                    self.host_widths[(host, call, text)] = width
                    self.ns[(host, call)].setdefault(text, []).append(ns)
                    measured[(host, call, text)] = ns
                    if text in c:
                        self.ratios[(host, call)][text].append(ns / c[text])
            self.by_round.append(measured)

    def ratio(self, host, call, text):
        values = self.ratios[(host, call)].get(text)
        return statistics.median(values) if values else None

    def over(self, host, call, peer, text):
        """The median over the rounds of call's time over peer's."""
        values = [r[(host, call, text)] / r[(host, peer, text)] for r in self.by_round
                  if (host, call, text) in r and (host, peer, text) in r]
        return statistics.median(values) if values else None

    def across(self, host, call, other, text):
        """The median over the rounds of call's time over other host's."""
        values = [r[(host, call, text)] / r[(other, call, text)] for r in self.by_round
                  if (host, call, text) in r and (other, call, text) in r]
        return statistics.median(values) if values else None

    def texts(self):
        return sorted(self.c, key=order)


def heading(host, call):
    if call.startswith("floor:"):
        return f"{host} floor of `{call[len('floor:'):]}`"
    return f"{host} `{call}`"


def table(rounds: Rounds):
    columns = rounds.columns
    own_width = {column for column in columns
                 if any(rounds.host_widths.get((*column, text)) not in (None, rounds.widths[text])
                        for text in rounds.c)}
    print("| text | bytes | width | C call (µs) | "
          + " | ".join(heading(*column) + (" (its width)" if column in own_width else "")
                       for column in columns) + " |")
    print("|---|--:|--:|--:|" + "--:|" * len(columns))
    for text in rounds.texts():
        cells = []
        for column in columns:
            ratio = rounds.ratio(*column, text)
            cell = "" if ratio is None else times(ratio)
            if ratio is not None and column in own_width:
                cell += f" ({rounds.host_widths[(*column, text)]})"
            cells.append(cell)
        print(f"| {text} | {rounds.sizes[text]} | {rounds.widths[text]} | "
              f"{microseconds(statistics.median(rounds.c[text]))} | " + " | ".join(cells) + " |")


def threads(rounds: Rounds):
    if not rounds.threads:
        return
    print("\n| host | call | text | threads | ns per call | throughput vs 1 thread |")
    print("|---|---|---|--:|--:|--:|")
    for (host, call, text), by_count in rounds.threads.items():
        one = statistics.median(by_count[1]) if 1 in by_count else float("nan")
        for count in sorted(by_count):
            ns = statistics.median(by_count[count])
            print(f"| {host} | `{call}` | {text} | {count} | {ns:.0f} | {times(one / ns)} |")


def worst(figures, limit, label=times):
    """(figure, met) for {text: value}: the largest value, its text, and on
    how many texts the value is within limit."""
    text, value = max(figures.items(), key=lambda item: item[1])
    within = sum(1 for v in figures.values() if v <= limit)
    if len(figures) == 1:
        return label(value), within == 1
    return (f"{label(value)} at most ({text}); within on {within} of {len(figures)} texts",
            within == len(figures))


def goals(rounds: Rounds):
    texts = rounds.texts()
    size = {"1KiB": [t for t in texts if t.endswith("-1KiB")],
            "1MiB": [t for t in texts if t.endswith("-1MiB")]}
    corpus = [t for t in texts if t != "message"]
    found = []

    def at_most(host, call, chosen, limit, goal):
        figures = {t: r for t in chosen if (r := rounds.ratio(host, call, t)) is not None}
        if figures:
            found.append((host, goal, *worst(figures, limit)))

    def faster(host, call, chosen, peer, goal):
        figures = {t: r for t in chosen if (r := rounds.over(host, call, "peer", t)) is not None}
        if figures:
            figure, met = worst(figures, 1, lambda v: f"{v:.2f} of {peer}'s time")
            found.append((host, goal, figure, met and max(figures.values()) < 1))

    for call in ("wrap", "wrap_bytes"):
        at_most("python", call, ["message"], 3, f"`{call}` on the 60-byte message at most 3x")
        at_most("python", call, size["1MiB"], 1.5, f"`{call}` at 1 MiB at most 1.5x, every text")
        faster("python", call, texts, "the peer", f"`{call}` faster than the pure-Python peer, every text")
    for (host, call, text), by_count in rounds.threads.items():
        if 1 in by_count and 4 in by_count:
            speedup = statistics.median(by_count[1]) / statistics.median(by_count[4])
            found.append((host, f"`{call}` ({text}) on 4 threads at least 3x the throughput of 1",
                          times(speedup), speedup >= 3))
    for call in ("wrap", "wrapBytes"):
        at_most("node", call, size["1MiB"], 2, f"`{call}` at 1 MiB at most 2x, every text")
        at_most("node", call, size["1KiB"], 3, f"`{call}` at 1 KiB at most 3x, every text")
        faster("node", call, corpus, "word-wrap", f"`{call}` faster than word-wrap, every corpus text")
    at_most("node-wasm", "wrap", size["1MiB"], 3, "`wrap` through WebAssembly at 1 MiB at most 3x, every text")
    at_most("node-wasm", "wrap", size["1KiB"], 2.5, "`wrap` through WebAssembly at 1 KiB at most 2.5x, every text")
    faster("node-wasm", "wrap", corpus, "word-wrap", "`wrap` through WebAssembly faster than word-wrap, every corpus text")
    figures = {t: r for t in texts if (r := rounds.across("chromium", "wrap", "node-wasm", t)) is not None}
    if figures:
        found.append(("chromium", "`wrap` within 1.5x of Node.js's through WebAssembly, every text",
                      *worst(figures, 1.5, lambda v: f"{v:.2f}x Node.js's")))
    for call in ("Wrap", "WrapBytes", "WrapRanges", "WrapByteRanges"):
        at_most("csharp", call, size["1MiB"], 2.5, f"`{call}` at 1 MiB at most 2.5x, every text")
    if found:
        print("\n| host | goal | figure | met |")
        print("|---|---|---|---|")
        for host, goal, figure, met in found:
            print(f"| {host} | {goal} | {figure} | {'yes' if met else '**no**'} |")


def main(paths) -> int:
    rounds = Rounds(paths)
    if not rounds.c:
        sys.exit("table.py: no C rows")
    table(rounds)
    threads(rounds)
    goals(rounds)
    return 0


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1:]))
