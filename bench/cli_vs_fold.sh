#!/usr/bin/env bash
# brenlow-wrap beside `fold -b -s` (GNU coreutils), side by side on 100 MB
# of text made by repeating the GPL (Debian's /usr/share/common-licenses/
# GPL-3) and the English, Japanese and mixed corpus texts: the median time
# of RUNS runs of each (interleaved, output to /dev/null) and their ratio;
# then, on the corpus texts themselves, how many lines of each program's
# output are not valid UTF-8 (fold cuts inside characters, brenlow-wrap
# never does).
#   bash bench/cli_vs_fold.sh        (BUILD_DIR, default build-bench/; RUNS, default 7;
#                                     WIDTHS, default "80 40")
# Builds brenlow-wrap there in Release. Prints markdown tables; checks no
# timing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
runs=${RUNS:-7}
widths=${WIDTHS:-80 40}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRENLOW_BUILD_CLI=ON \
  -DBRENLOW_BUILD_TESTS=OFF -DBRENLOW_BUILD_EXAMPLES=OFF >/dev/null
cmake --build "$build" --target brenlow-wrap >/dev/null
program=$build/hosts/cli/brenlow-wrap

inputs=$build/cli-vs-fold
mkdir -p "$inputs"
texts=()
gpl=/usr/share/common-licenses/GPL-3
if [[ -f $gpl ]]; then
  texts+=("gpl=$gpl")
else
  echo "no $gpl (Debian's base-files): the GPL row is left out" >&2
fi
for name in english japanese mixed; do
  texts+=("$name=$root/bench/corpus/$name.txt")
done

python3 - "$program" "$inputs" "$runs" "$widths" "$root/bench/corpus" "${texts[@]}" <<'EOF'
import statistics
import subprocess
import sys
import time
from pathlib import Path

program, inputs, runs, widths, corpus, *texts = sys.argv[1:]
runs, widths = int(runs), [int(w) for w in widths.split()]
texts = [text.split("=", 1) for text in texts]
SIZE = 100_000_000


def hundred_mb(name, source):
    """The source repeated to 100 MB, ending at a line feed."""
    path = Path(inputs, f"{name}-100MB.txt")
    if not path.exists():
        data = Path(source).read_bytes()
        if not data.endswith(b"\n"):
            data += b"\n"
        whole = data * (SIZE // len(data) + 1)
        path.write_bytes(whole[:whole.rindex(b"\n", 0, SIZE) + 1])
    return path


def seconds(command):
    with open("/dev/null", "wb") as null:
        start = time.perf_counter()
        subprocess.run(command, stdout=null, check=True)
        return time.perf_counter() - start


print(f"Median of {runs} runs each, 100 MB of each text, output to /dev/null.\n")
print("| text | width | fold -b -s | brenlow-wrap | brenlow-wrap / fold |")
print("|---|---:|---:|---:|---:|")
for name, source in texts:
    path = hundred_mb(name, source)
    for width in widths:
        fold = ["fold", "-b", "-s", "-w", str(width), str(path)]
        ours = [program, "-w", str(width), str(path)]
        times = {"fold": [], "ours": []}
        for _ in range(runs):
            times["fold"].append(seconds(fold))
            times["ours"].append(seconds(ours))
        f, o = statistics.median(times["fold"]), statistics.median(times["ours"])
        print(f"| {name} | {width} | {f:.3f} s | {o:.3f} s | {o / f:.2f} |")


def torn(command):
    lines = subprocess.run(command, capture_output=True, check=True).stdout.split(b"\n")[:-1]
    bad = 0
    for line in lines:
        try:
            line.decode("utf-8")
        except UnicodeDecodeError:
            bad += 1
    return bad, len(lines)


print("\nLines of output that are not valid UTF-8, on the corpus texts themselves.\n")
print("| text | width | fold -b -s | brenlow-wrap |")
print("|---|---:|---:|---:|")
for name, source in texts + [["thai", f"{corpus}/thai.txt"]]:
    for width in widths:
        bad_fold, all_fold = torn(["fold", "-b", "-s", "-w", str(width), source])
        bad_ours, all_ours = torn([program, "-w", str(width), source])
        print(f"| {name} | {width} | {bad_fold} of {all_fold:,} | {bad_ours} of {all_ours:,} |")
EOF
