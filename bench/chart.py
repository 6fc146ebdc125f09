#!/usr/bin/env python3
"""Draws the headline throughput of a benchmark run as a PNG chart.

    python3 bench/chart.py BENCH.json OUT.png

One panel per width; in each, a group of bars per text: the library, the
ICU peer and the copy floor, in MiB/s on a logarithmic axis (medians of the
repetitions, as compare.py reads them), and the library's ratio to the peer
written beside its bar. Needs matplotlib (Debian's python3-matplotlib).
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compare import CORPUS_ORDER, MIB, NOT_LIKE_FOR_LIKE, load_runs, ordered  # noqa: E402

SIDES = [("wrap", "brenlow_native_tools", "#1f77b4"), ("icu", "ICU peer", "#d62728"),
         ("floor", "copy floor (no Unicode work)", "#bbbbbb")]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("bench_json")
    parser.add_argument("out_png")
    args = parser.parse_args()
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    context, runs, medians, repetitions = load_runs(args.bench_json)
    texts, widths = [], []
    for name in runs:
        parts = name.split("/")
        if parts[0] == "wrap" and len(parts) == 3:
            if parts[1] not in texts:
                texts.append(parts[1])
            if int(parts[2]) not in widths:
                widths.append(int(parts[2]))
    if not texts:
        sys.exit("no wrap/<text>/<width> rows in " + args.bench_json)
    texts = ordered(texts, CORPUS_ORDER)
    widths.sort()
    height = 0.8 / len(SIDES)
    figure, axes = plt.subplots(1, len(widths), figsize=(5 * len(widths), 0.42 * len(texts) + 1.6),
                                sharey=True, squeeze=False)
    for axis, width in zip(axes[0], widths):
        for index, (side, label, colour) in enumerate(SIDES):
            ys, values = [], []
            for row, text in enumerate(texts):
                run = runs.get(f"{side}/{text}/{width}")
                if run is not None:
                    ys.append(row + (index - 1) * height)
                    values.append(run["bytes_per_second"] / MIB)
            axis.barh(ys, values, height=height, color=colour, label=label)
        for row, text in enumerate(texts):
            ours, peer = runs.get(f"wrap/{text}/{width}"), runs.get(f"icu/{text}/{width}")
            if ours and peer:
                axis.text(ours["bytes_per_second"] / MIB * 1.08, row - height,
                          f"{ours['bytes_per_second'] / peer['bytes_per_second']:.1f}x ICU",
                          va="center", fontsize=7)
        axis.set_xscale("log")
        axis.set_title(f"width {width}")
        axis.set_xlabel("MiB/s (log scale)")
        axis.grid(axis="x", which="both", alpha=0.3)
    axes[0][0].set_yticks(range(len(texts)))
    axes[0][0].set_yticklabels([t + (" \u2020" if t in NOT_LIKE_FOR_LIKE else "") for t in texts])
    axes[0][0].invert_yaxis()
    axes[0][0].legend(loc="lower left", fontsize=8, bbox_to_anchor=(0, 1.06), ncol=len(SIDES))
    what = f"medians of {repetitions} repetitions" if medians else "single runs"
    figure.suptitle("wrap + wrap_free on at least 1 MiB of each text, wrapped whole "
                    f"({what}, one run, {context.get('num_cpus', '?')} CPUs)", fontsize=10, y=0.995)
    figure.tight_layout()
    figure.savefig(args.out_png, dpi=110)


if __name__ == "__main__":
    sys.exit(main())
