#!/usr/bin/env python3
"""Turns the benchmark's JSON output into the performance tables of docs/performance.md.

    python3 bench/compare.py BENCH.json [--heap-kept KEPT.json] [--memory MEMORY.json]

BENCH.json comes from brenlow_bench --benchmark_out=BENCH.json
--benchmark_out_format=json, best with --benchmark_repetitions=N: the tables
then use the medians of the repetitions (else the single runs). Every ratio
compares two figures of the same run. Prints markdown; never fails on the
figures themselves.
"""
import argparse
import json
import sys

# Throughput the library should reach against the peer on the headline
# texts, ours / ICU, by width: English at width 80, Thai at width 80 (the
# peer uses a dictionary there), every other text at width 80, every text at
# widths 1000 and 20. The warm rows have no goal.
GOAL_ENGLISH_80 = 22.0
GOAL_THAI_80 = 10.0
GOAL_OTHER_80 = 12.0
GOAL_ANY_1000 = 50.0
GOAL_ANY_20 = 4.5
# ICU breaks Thai with a dictionary, the default rules don't: its ratio
# compares different work.
NOT_LIKE_FOR_LIKE = {"thai"}
# Table order; names not listed follow in alphabetical order.
CORPUS_ORDER = ["english", "japanese", "chinese", "korean", "thai", "arabic", "russian", "hindi",
                "german", "greek", "hebrew", "vietnamese", "mixed", "help", "manual", "code_cpp",
                "code_python"]
SHAPE_ORDER = ["prose_mixed", "no_break_ascii", "no_break_thai", "open_spaces", "combining_marks",
               "regional_indicators", "zwj_chain", "crlf", "space_runs", "mark_runs", "zwj_runs",
               "quote_bracket_spaces", "number_separators", "hebrew_hyphens", "width_0", "width_max"]


def ordered(names, order):
    return sorted(names, key=lambda n: (order.index(n) if n in order else len(order), n))
MIB = 1024.0 * 1024.0
TIME_UNITS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def load_runs(path):
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    runs = data["benchmarks"]
    medians = [r for r in runs if r.get("run_type") == "aggregate" and r.get("aggregate_name") == "median"]
    chosen = medians or [r for r in runs if r.get("run_type", "iteration") == "iteration"]
    by_name = {}
    for run in chosen:
        if run.get("error_occurred"):
            continue
        by_name[run.get("run_name", run["name"])] = run
    repetitions = max((r.get("repetitions", 1) for r in runs), default=1)
    return data.get("context", {}), by_name, bool(medians), repetitions


def goal(corpus, width):
    """The least ours / ICU ratio for a text at a width, or None."""
    if width == 80:
        return {"english": GOAL_ENGLISH_80, "thai": GOAL_THAI_80}.get(corpus, GOAL_OTHER_80)
    if width == 1000:
        return GOAL_ANY_1000
    if width == 20:
        return GOAL_ANY_20
    return None


def ns_per_byte(run):
    return run["cpu_time"] * TIME_UNITS[run.get("time_unit", "ns")] / run["bytes"]


def throughput_table(runs, out, kind="", first=None):
    """The rows wrap<kind>/<text>/<width> beside icu<kind>/... and
    floor<kind>/...; goals only for the headline rows (no kind). `first`
    maps a text to the share of it seen once."""
    corpora, widths = [], []
    for name in runs:
        parts = name.split("/")
        if parts[0] == "wrap" + kind and len(parts) == 3:
            if parts[1] not in corpora:
                corpora.append(parts[1])
            if int(parts[2]) not in widths:
                widths.append(int(parts[2]))
    widths.sort()
    corpora = ordered(corpora, CORPUS_ORDER)
    if not corpora:
        return
    headline = kind == ""
    seen_once = first is not None and headline
    out.append("| text | " + ("seen once | " if seen_once else "") + "width | ours MiB/s "
               "| ours M lines/s | ICU MiB/s | ICU M lines/s | ours / ICU " + ("| goal " if headline else "")
               + "| floor MiB/s | ours / floor |")
    out.append("|---|" + ("---:|" if seen_once else "") + "---:|---:|---:|---:|---:|---:|"
               + ("---|" if headline else "") + "---:|---:|")
    met, missed = [], []
    for corpus in corpora:
        for width in widths:
            ours = runs.get(f"wrap{kind}/{corpus}/{width}")
            peer = runs.get(f"icu{kind}/{corpus}/{width}")
            floor = runs.get(f"floor{kind}/{corpus}/{width}")
            if ours is None:
                continue
            mark = " \u2020" if corpus in NOT_LIKE_FOR_LIKE else ""
            row = [corpus + mark]
            if seen_once:
                row.append(f"{100 * first[corpus]:.0f}%" if corpus in first else "")
            row += [str(width), f"{ours['bytes_per_second'] / MIB:.1f}",
                    f"{ours['lines_per_second'] / 1e6:.2f}"]
            wanted = goal(corpus, width) if headline else None
            goal_cell = ""
            if peer is not None:
                ratio = ours["bytes_per_second"] / peer["bytes_per_second"]
                row += [f"{peer['bytes_per_second'] / MIB:.1f}", f"{peer['lines_per_second'] / 1e6:.2f}",
                        f"**{ratio:.2f}x**"]
                if wanted is not None:
                    ok = ratio >= wanted
                    goal_cell = f">= {wanted:g}x: {'met' if ok else '**not met**'}"
                    (met if ok else missed).append(f"{corpus}/{width} {ratio:.2f}x")
            else:
                row += ["", "", ""]
            if headline:
                row.append(goal_cell)
            if floor is not None:
                row += [f"{floor['bytes_per_second'] / MIB:.1f}",
                        f"{ours['bytes_per_second'] / floor['bytes_per_second']:.2f}"]
            else:
                row += ["", ""]
            out.append("| " + " | ".join(row) + " |")
    out.append("")
    if met or missed:
        out.append(f"Goals (width 80: English >= {GOAL_ENGLISH_80:g}x, Thai >= {GOAL_THAI_80:g}x, "
                   f"every other text >= {GOAL_OTHER_80:g}x; width 1000: every text >= "
                   f"{GOAL_ANY_1000:g}x; "
                   f"width 20: every text >= {GOAL_ANY_20:g}x): "
                   f"**{len(met)} of {len(met) + len(missed)} met**"
                   + (f"; not met: {', '.join(missed)}." if missed else "."))
        out.append("")
    if not headline:
        return
    out.append("\u2020 ICU breaks Thai by dictionary (at word boundaries inside runs of letters); "
               "the library follows the default rules, which give no break inside a run of Thai letters, "
               "so the Thai ratio compares different work and is not like for like.")
    out.append("")
    out.append("The floor allocates, copies and frees the same lines as `wrap` gives (the record, an "
               "array of `count` slots and one block of exactly length + 1 bytes per line), with no "
               "Unicode work; `ours / floor` is the share of that speed the library reaches.")


def size_label(size):
    if size >= 1 << 20:
        return f"{size >> 20} MiB"
    return f"{size >> 10} KiB"


def per_shape(runs, kind):
    """{shape: {size: ns per byte}} of the `kind/<shape>/<bytes>` runs."""
    shapes = {}
    for name, run in runs.items():
        parts = name.split("/")
        if parts[0] == kind and len(parts) == 3:
            shapes.setdefault(parts[1], {})[int(parts[2])] = ns_per_byte(run)
    return shapes


def spread(per_byte):
    return max(per_byte.values()) / min(per_byte.values())


def linear_table(runs, out, goal_here):
    """The cost per byte of each shape across sizes, with its spread and the
    copy floor's cost at the smallest and the largest size, and whether the
    largest spread meets the goal."""
    shapes = per_shape(runs, "linear")
    floors = per_shape(runs, "linear_floor")
    if not shapes:
        return
    sizes = sorted({size for per_byte in shapes.values() for size in per_byte})
    out.append("| shape | width | " + " | ".join(f"ns/byte {size_label(s)}" for s in sizes)
               + " | largest / smallest | floor ns/byte, smallest → largest size"
               + " | beyond the floor, largest / smallest |")
    out.append("|---|---:|" + "---:|" * len(sizes) + "---:|---:|---:|")
    worst = 0.0
    worst_beyond = 0.0
    for shape in ordered(shapes, SHAPE_ORDER):
        per_byte = shapes[shape]
        worst = max(worst, spread(per_byte))
        width = {"width_0": "0", "width_max": "4294967295"}.get(shape, "80")
        cells = [f"{per_byte[s]:.3f}" if s in per_byte else "" for s in sizes]
        floor = ""
        beyond = ""
        if shape in floors:
            by_size = floors[shape]
            floor = f"{by_size[min(by_size)]:.3f} → {by_size[max(by_size)]:.3f}"
            # The library's own time: what it spends beyond allocating,
            # copying and freeing the same lines.
            own = {s: per_byte[s] - by_size[s] for s in per_byte if s in by_size}
            if own and min(own.values()) > 0:
                worst_beyond = max(worst_beyond, spread(own))
                beyond = f"{spread(own):.2f}"
        out.append(f"| {shape} | {width} | " + " | ".join(cells)
                   + f" | **{spread(per_byte):.2f}** | {floor} | {beyond} |")
    out.append("")
    verdict = (f" (goal: within 2x: {'met' if worst <= 2.0 else '**not met**'})" if goal_here
               else "")
    out.append(f"Largest spread of time per byte over all shapes: **{worst:.2f}x**{verdict}; "
               f"beyond the floor: {worst_beyond:.2f}x.")


def agreement_table(context, out):
    rows = {}
    for key, value in context.items():
        parts = key.split("/")
        if parts[0] == "agreement" and len(parts) == 3:
            rows.setdefault(parts[1], {})[int(parts[2])] = value
    shapes = {k.split("/", 1)[1]: v for k, v in context.items() if k.startswith("agreement_shape/")}
    if not rows:
        return
    widths = sorted({w for r in rows.values() for w in r})
    out.append("| text | " + " | ".join(f"width {w}: messages differing (outside Thai/Devanagari), whole text" for w in widths) + " |")
    out.append("|---|" + "---|" * len(widths))
    for corpus in ordered(rows, CORPUS_ORDER):
        by_width = rows[corpus]
        out.append(f"| {corpus} | " + " | ".join(by_width.get(w, "") for w in widths) + " |")
    other = context.get("agreement_outside_thai_devanagari")
    if other is not None:
        out.append("")
        out.append(f"Differing messages outside Thai and Devanagari, where ICU tailors on purpose "
                   f"(a dictionary for Thai line breaks, conjunct clusters for Devanagari): **{other}**.")
    texts = {}
    for key, value in context.items():
        parts = key.split("/")
        if parts[0] == "agreement_text" and len(parts) == 3:
            texts.setdefault(parts[1], {})[int(parts[2])] = value
    if texts:
        out.append("")
        out.append("The headline texts, whole: "
                   + "; ".join(f"{name} " + ", ".join(f"width {w} {by_width[w]}" for w in sorted(by_width))
                               for name, by_width in ((n, texts[n]) for n in ordered(texts, CORPUS_ORDER)))
                   + ".")
    if shapes:
        out.append("")
        out.append("The linear-cost shapes at 64 KiB, whole text: "
                   + ", ".join(f"{name} {shapes[name]}" for name in ordered(shapes, SHAPE_ORDER)) + ".")


def memory_table(path, out):
    with open(path, encoding="utf-8") as f:
        entries = json.load(f)
    out.append("| text | width | side | lines | result bytes | peak heap (requested) | peak / result "
               "| limit 1.25 x result + 64 KiB | within | peak heap (usable) |")
    out.append("|---|---:|---|---:|---:|---:|---:|---:|---|---:|")
    for e in entries:
        limit = 1.25 * e["result_bytes"] + 64 * 1024
        out.append(f"| {e['corpus']} | {e['width']} | {e['side']} | {e['lines']} | {e['result_bytes']} | "
                   f"{e['peak_requested']} | {e['peak_requested'] / e['result_bytes']:.3f} | "
                   f"{limit:.0f} | {'yes' if e['peak_requested'] <= limit else 'no'} | "
                   f"{e['peak_usable']} |")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("bench_json")
    parser.add_argument("--heap-kept", help="JSON of the linear rows run with the heap kept")
    parser.add_argument("--memory", help="JSON written by brenlow_memory --json=PATH")
    args = parser.parse_args()
    context, runs, medians, repetitions = load_runs(args.bench_json)
    out = []
    what = f"medians of {repetitions} repetitions" if medians else "single runs"
    first = {k.split("/", 1)[1]: float(v) for k, v in context.items() if k.startswith("text_first/")}
    out.append(f"Throughput of `wrap` + `wrap_free` on each text, at least 1 MiB wrapped whole, beside "
               f"the ICU peer and the copy floor ({what}, CPU time, "
               f"one run on {context.get('num_cpus', '?')} x {context.get('mhz_per_cpu', '?')} MHz; "
               f"ICU {context.get('icu_version', '?')}; `seen once`: the share of the text that is "
               f"not a repeat of an earlier part):")
    out.append("")
    throughput_table(runs, out, first=first)
    if any(name.startswith("wrap_warm/") for name in runs):
        out.append("")
        out.append("Warm: the same programs on a corpus file of about 40 KiB repeated to 1 MiB, so "
                   "that every call sees the same text 25 times over and the processor learns its "
                   "branches. These rows flatter the library and are no measure of its speed; they "
                   "stay for comparison with the headline above:")
        out.append("")
        throughput_table(runs, out, kind="_warm")
    out.append("")
    out.append("Cost per byte across input sizes (CPU time of `wrap` + `wrap_free`, same run; the floor "
               "allocates, copies and frees the same lines):")
    out.append("")
    linear_table(runs, out, goal_here=not args.heap_kept)
    if args.heap_kept:
        _, kept, _, _ = load_runs(args.heap_kept)
        out.append("")
        out.append("The same with glibc keeping its heap between calls (`GLIBC_TUNABLES=glibc.malloc."
                   "trim_threshold=4294967295:glibc.malloc.mmap_max=0`, a run of its own), as in a "
                   "long-running host. Above, glibc hands the tens of MiB of the largest results back "
                   "to the kernel after a call and a 64 MiB repetition, one or two calls long, faults "
                   "them in again (the floor's rows are warmed by the call that plans them); the goal "
                   "is judged here:")
        out.append("")
        linear_table(kept, out, goal_here=True)
    if args.memory:
        out.append("")
        out.append("Peak heap during one call on 4 MiB of text (requested bytes of the blocks live at "
                   "the worst moment; a block that realloc moves counts twice at that moment):")
        out.append("")
        memory_table(args.memory, out)
    out.append("")
    out.append("Where the peer's lines differ from ours (Unicode 13 default rules against ICU's "
               "Unicode 15 data and tailorings; reported, not failed):")
    out.append("")
    agreement_table(context, out)
    print("\n".join(out))


if __name__ == "__main__":
    sys.exit(main())
