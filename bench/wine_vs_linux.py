#!/usr/bin/env python3
"""The DLL under Wine against the Linux .so, from the timing host's figures.

    python3 bench/wine_vs_linux.py LINUX.tsv WINDOWS.tsv [--linux-title T] [--windows-title T]

Each TSV holds the rows that brenlow_timing_host --tsv wrote, one file per
side; a text and width that appears more than once (several passes) counts
with the median of its figures. Prints markdown: per text and width, both
sides' throughput and the DLL's time over the .so's, for wrap, for the copy
floor and for the time beyond each side's floor (the library's own work,
without the heap of each C runtime, which the goal at widths 80 and 1000
judges). Never fails on the figures themselves.
"""
import argparse
import csv
import statistics
import sys

GOAL_WIDTHS = (80, 1000)
GOAL_RATIO = 1.2
MIB = 1024.0 * 1024.0


def load(path):
    """(text, width) -> (bytes, lines, wrap seconds, floor seconds), in file order."""
    rows = {}
    with open(path, encoding="utf-8", newline="") as f:
        for row in csv.DictReader(f, delimiter="\t"):
            key = (row["text"], int(row["width"]))
            entry = rows.setdefault(key, [int(row["bytes"]), int(row["lines"]), [], []])
            entry[2].append(float(row["wrap_seconds_per_call"]))
            entry[3].append(float(row["floor_seconds_per_call"]))
    return {key: (b, n, statistics.median(w), statistics.median(f)) for key, (b, n, w, f) in rows.items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("linux_tsv")
    parser.add_argument("windows_tsv")
    parser.add_argument("--linux-title", default="")
    parser.add_argument("--windows-title", default="")
    args = parser.parse_args()
    linux, windows = load(args.linux_tsv), load(args.windows_tsv)
    out = []
    out.append("The DLL under Wine against the Linux .so: the same C timing host, wall clock, "
               "both pinned to the same core, taking turns per text and width.")
    for title in (args.linux_title, args.windows_title):
        if title:
            out.append(f"- {title}")
    out.append("")
    out.append("| text | width | lines | .so MiB/s | DLL MiB/s | DLL / .so | .so floor MiB/s | "
               "DLL floor MiB/s | floor DLL / .so | beyond the floor DLL / .so | within "
               f"{GOAL_RATIO:g}x |")
    out.append("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|")
    checked, met, worst = 0, 0, None
    for key, (size, lines, wrap_s, floor_s) in windows.items():
        if key not in linux:
            continue
        text, width = key
        _, _, so_wrap_s, so_floor_s = linux[key]
        mib = size / MIB
        ratio = wrap_s / so_wrap_s
        beyond, so_beyond = wrap_s - floor_s, so_wrap_s - so_floor_s
        beyond_ratio = beyond / so_beyond if beyond > 0 and so_beyond > 0 else None
        shown = f"**{beyond_ratio:.2f}x**" if beyond_ratio is not None else "n/a"
        within = ""
        if width in GOAL_WIDTHS and beyond_ratio is not None:
            checked += 1
            within = "yes" if beyond_ratio <= GOAL_RATIO else "**no**"
            met += beyond_ratio <= GOAL_RATIO
            if worst is None or beyond_ratio > worst[0]:
                worst = (beyond_ratio, f"{text}/{width}")
        out.append(f"| {text} | {width} | {lines} | {mib / so_wrap_s:.1f} | {mib / wrap_s:.1f} | "
                   f"{ratio:.2f}x | {mib / so_floor_s:.1f} | {mib / floor_s:.1f} | "
                   f"{floor_s / so_floor_s:.2f}x | {shown} | {within} |")
    out.append("")
    if checked:
        widths = " and ".join(str(w) for w in GOAL_WIDTHS)
        out.append(f"Widths {widths} (goal: the DLL's time beyond its floor within {GOAL_RATIO:g}x "
                   f"of the .so's): **{met} of {checked} within**; the largest ratio "
                   f"{worst[0]:.2f}x ({worst[1]}).")
        out.append("")
    out.append("DLL / .so is the DLL's time per call over the .so's (above 1: the DLL is slower). "
               "The floor (allocate, copy and free the same lines, no Unicode work) is built into "
               "each host by its own compiler, so its ratio compares the two C runtimes' heaps "
               "(Wine's msvcrt against glibc), not our code; the time beyond each side's floor "
               "is the library's own work, and its ratio compares the two builds of it.")
    print("\n".join(out))


if __name__ == "__main__":
    sys.exit(main())
