#!/usr/bin/env python3
"""Turns the dumps of bench/callgrind.sh into a table of counts per line.

    python3 bench/callgrind.py LINES.tsv DUMP...

LINES.tsv is what brenlow_callgrind_lines printed (label, width, lines,
bytes), each DUMP one of callgrind's dump files (run with --branch-sim=yes),
whose "Trigger: Client Request:" names its label. For every call it prints
the instructions and the simulated mispredicted branches (conditional and
indirect) per line of the result, for the whole call and for the library's
own code (the whole less the C library: malloc and the like). These counts
do not depend on the machine's load, so they show a change where timings on
a busy machine cannot.
"""
import argparse
import re
import sys

ORDER = ["english", "japanese", "chinese", "korean", "thai", "arabic", "russian", "hindi",
         "german", "greek", "hebrew", "vietnamese", "mixed", "help", "manual", "code_cpp",
         "code_python"]


def read_dump(path):
    """(label, {event: count} of the whole call, {event: count} outside libc)."""
    label = None
    events = []
    names = {}  # callgrind's compressed object names: "(n)" -> path
    whole, outside_libc = {}, {}
    current = ""
    skip_next = False
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            if skip_next:  # the inclusive cost of a call, counted where it is spent
                skip_next = False
                continue
            if line.startswith("desc: Trigger: Client Request: "):
                label = line[len("desc: Trigger: Client Request: "):]
            elif line.startswith("events: "):
                events = line.split()[1:]
            elif line.startswith(("ob=", "cob=")):
                value = line.split("=", 1)[1]
                found = re.match(r"\((\d+)\)\s*(.*)", value)
                if found:
                    if found.group(2):
                        names[found.group(1)] = found.group(2)
                    value = names.get(found.group(1), "")
                if line.startswith("ob="):
                    current = value
            elif line.startswith("calls="):
                skip_next = True
            elif line and (line[0].isdigit() or line[0] in "+-*"):
                counts = line.split()[1:]
                libc = "/libc.so" in current or "/libc-" in current
                for event, count in zip(events, counts):
                    whole[event] = whole.get(event, 0) + int(count)
                    if not libc:
                        outside_libc[event] = outside_libc.get(event, 0) + int(count)
    if label is None:
        return None
    return label, whole, outside_libc


def mispredicts(counts):
    return counts.get("Bcm", 0) + counts.get("Bim", 0)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("lines_tsv")
    parser.add_argument("dumps", nargs="+")
    args = parser.parse_args()
    calls = {}
    with open(args.lines_tsv, encoding="utf-8") as f:
        for row in f:
            label, width, lines, size = row.rstrip("\n").split("\t")
            calls[label] = (int(width), int(lines), int(size))
    counted = {}
    for path in args.dumps:
        dump = read_dump(path)
        if dump is not None and dump[0] in calls:
            counted[dump[0]] = dump[1:]
    missing = sorted(set(calls) - set(counted))
    if missing:
        sys.exit(f"no callgrind dump for {', '.join(missing)}")

    def key(label):
        name = label.rsplit("/", 1)[0]
        return (ORDER.index(name) if name in ORDER else len(ORDER), name, calls[label][0])

    out = ["| text | width | bytes | lines | instructions / line | library's own instructions / line "
           "| mispredicts / line | library's own mispredicts / line | conditional branches / line |",
           "|---|---:|---:|---:|---:|---:|---:|---:|---:|"]
    for label in sorted(calls, key=key):
        width, lines, size = calls[label]
        whole, own = counted[label]
        per = max(lines, 1)
        out.append(f"| {label.rsplit('/', 1)[0]} | {width} | {size} | {lines} "
                   f"| {whole.get('Ir', 0) / per:.0f} | {own.get('Ir', 0) / per:.0f} "
                   f"| {mispredicts(whole) / per:.2f} | {mispredicts(own) / per:.2f} "
                   f"| {whole.get('Bc', 0) / per:.0f} |")
    out.append("")
    out.append("Counted by callgrind over one `wrap` call on each text (its instrumentation on only "
               "around the call; `wrap_free` not counted), with its branch simulation "
               "(`--branch-sim=yes`): mispredicts are conditional and indirect branches its simple "
               "predictor misses, the same on any machine. \"Library's own\" leaves out the C library "
               "(malloc for each line and the array).")
    print("\n".join(out))


if __name__ == "__main__":
    sys.exit(main())
