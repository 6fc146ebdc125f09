#!/usr/bin/env bash
# The C# binding against the C call on the host benchmark's texts: builds the
# library (Release) and both programs in BUILD_DIR, runs c_loop and
# csharp_bench.cs in turns, ROUNDS times (default 3), each pinned to core
# BENCH_CPU (default 1) with REPETITIONS batches a figure (default 5), and
# prints a markdown table: the C call's median over the rounds, and for each
# C# call the median over the rounds of its ratio to the C call. Needs
# cmake, a C compiler, mcs and mono. Raw rows stay in
# BUILD_DIR/c.tsv and BUILD_DIR/csharp.tsv.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build-host-bench-csharp}
rounds=${ROUNDS:-3}
repetitions=${REPETITIONS:-5}
cpu=${BENCH_CPU:-1}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBRENLOW_BUILD_TESTS=OFF \
  -DBRENLOW_BUILD_EXAMPLES=OFF >/dev/null
cmake --build "$build" -j2 --target brenlow_native_tools >/dev/null
lib=$build/src
cc -O2 -std=c11 -I"$root/include" "$root/bench/hosts/c_loop.c" -L"$lib" -lbrenlow_native_tools \
  -Wl,-rpath,"$lib" -o "$build/c_loop"
mcs -nologo -optimize+ -unsafe -target:library -out:"$build/BrenlowNativeTools.dll" \
  "$root/hosts/csharp/BrenlowNativeTools.cs"
mcs -nologo -optimize+ -r:"$build/BrenlowNativeTools.dll" -out:"$build/csharp_bench.exe" \
  "$root/bench/hosts/csharp_bench.cs"

: >"$build/c.tsv"
: >"$build/csharp.tsv"
for ((round = 1; round <= rounds; ++round)); do
  taskset -c "$cpu" "$build/c_loop" "$root/bench/corpus" "$repetitions" >>"$build/c.tsv"
  LD_LIBRARY_PATH=$lib taskset -c "$cpu" mono "$build/csharp_bench.exe" "$root/bench/corpus" \
    "$repetitions" --floor >>"$build/csharp.tsv"
done

python3 - "$build/c.tsv" "$build/csharp.tsv" <<'PY'
import statistics, sys
rows = {}  # (text, bytes, width) -> call -> one figure a round
for path in sys.argv[1:]:
    for line in open(path):
        host, call, text, size, width, ns = line.rstrip("\n").split("\t")
        rows.setdefault((text, int(size), int(width)), {}).setdefault(call, []).append(float(ns))
calls = ["Wrap", "WrapBytes", "peer", "floor:Wrap", "floor:WrapBytes"]
print("| text | bytes | width | C call | " + " | ".join(c.replace("floor:", "floor of ") for c in calls) + " |")
print("|---|---:|---:|---:|" + "---:|" * len(calls))
for (text, size, width), cells in sorted(rows.items(), key=lambda kv: (kv[0][1], kv[0][0])):
    c = cells["wrap"]
    # each round's ratio, then their median: the rounds ran minutes apart
    ratios = ["%.2fx" % statistics.median(x / y for x, y in zip(cells[k], c)) if k in cells else "" for k in calls]
    ns = statistics.median(c)
    shown = "%.2f µs" % (ns / 1e3) if ns < 1e6 else "%.2f ms" % (ns / 1e6)
    print("| %s | %d | %d | %s | %s |" % (text, size, width, shown, " | ".join(ratios)))
PY
