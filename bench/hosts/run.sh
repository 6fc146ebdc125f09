#!/usr/bin/env bash
# The host benchmark: each host's call of the library beside the C call, on
# the same texts (texts.py), as a Markdown table of multiples of the C call
# (table.py). BUILD_DIR is a CMake build of this repository; the library is
# built there if it is not yet.
#
#   bash bench/hosts/run.sh BUILD_DIR
#
# Each host's program reads a list of texts (its last argument; texts.py's
# format) and prints rows host<TAB>call<TAB>text<TAB>bytes<TAB>width<TAB>
# median_ns, pinned to one processor with taskset when there is one. The
# hosts take each text in turn, one after the other, so that the rows
# compared were measured seconds apart on a machine whose load changes; all
# of it BENCH_ROUNDS times (default 3), and table.py takes the median of the
# rounds. Adding a host is one `host` line below. The rows and the table
# stay in BUILD_DIR/host-bench/. BENCH_REPETITIONS (default 7) sets the timed batches per median,
# BENCH_PYTHON the Python that builds and runs the Python package.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
[[ $# == 1 ]] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
build=$(cd "$1" && pwd)
out=$build/host-bench
repetitions=${BENCH_REPETITIONS:-7}
rounds=${BENCH_ROUNDS:-3}
mkdir -p "$out"

cmake --build "$build" --target brenlow_native_tools >/dev/null
library=$(find "$build/src" -maxdepth 1 -name 'libbrenlow_native_tools.so' | head -n 1)
[[ -n $library ]] || { echo "$0: no libbrenlow_native_tools.so in $build/src" >&2; exit 1; }
cc -O2 -I"$root/include" "$here/c_call.c" -o "$out/c_call" -L"$(dirname "$library")" \
  -lbrenlow_native_tools -Wl,-rpath,"$(dirname "$library")"
python3 "$here/texts.py" "$out/texts"
texts=$out/texts/texts.tsv

# The Python package as a user installs it (the extension module with it),
# with BENCH_PYTHON, else the first python3 that can build it offline.
python=${BENCH_PYTHON:-}
for candidate in python3 /usr/bin/python3; do
  if [[ -z $python ]] && "$candidate" -c 'import setuptools, wheel, venv' 2>/dev/null; then
    python=$candidate
  fi
done
[[ -n $python ]] || { echo "$0: no python3 with setuptools and wheel; set BENCH_PYTHON" >&2; exit 1; }
rm -rf "$out/venv"
"$python" -m venv --system-site-packages "$out/venv"
"$out/venv/bin/pip" install --quiet --no-build-isolation --no-deps \
  "$root/hosts/python" >&2

pin=()
if command -v taskset >/dev/null; then pin=(taskset -c 1); fi
rows=$out/rows.tsv
: >"$rows"
# host NAME COMMAND...: runs COMMAND LIST pinned, adding its rows; LIST
# holds the one text being measured.
host() {
  shift
  "${pin[@]}" "$@" "$one" >>"$rows" </dev/null
}
one=$out/one-text.tsv
for ((round = 1; round <= rounds; round++)); do
  echo "round $round of $rounds" >&2
  while IFS= read -r text; do
    printf '%s\n' "$text" >"$one"
    # One line a host.
    host C "$out/c_call" --repetitions "$repetitions"
    host python "$out/venv/bin/python" "$here/python_bench.py" --repetitions "$repetitions"
  done <"$texts"
done
# The threads are not pinned: they are there to use more than one processor.
"$out/venv/bin/python" "$here/python_bench.py" --repetitions "$repetitions" \
  --threads english-1MiB "$texts" >>"$rows"

python3 "$here/table.py" "$rows" | tee "$out/host-performance.md"
