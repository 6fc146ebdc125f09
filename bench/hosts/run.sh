#!/usr/bin/env bash
# The host benchmark: each host's calls of the library (Python, Node.js with
# the package's addon and with its WebAssembly build, Chromium with its
# browser entry, C# on Mono) beside the C call, on the same texts
# (texts.py), as one Markdown table of multiples of the C call (table.py).
# BUILD_DIR is a CMake build of this repository; the library is built there
# if it is not yet, and the C call, Python and C# use that
# libbrenlow_native_tools.so.
#
#   bash bench/hosts/run.sh BUILD_DIR
#
# Each host's program takes a list of texts as its last argument (texts.py's
# format: text<TAB>width<TAB>file), here always a list of one, and prints
# rows host<TAB>call<TAB>text<TAB>bytes<TAB>width<TAB>median_ns. The
# programs take each text in turn, one after the other and pinned to one
# processor with taskset, so that the rows compared were measured seconds
# apart on a machine whose load changes; all of it BENCH_ROUNDS times
# (default 3), each round a file of rows, and table.py takes the median over
# the rounds of each ratio within a round. Every process runs with glibc
# keeping its heap between calls, as a long-running host has it
# (BENCH_HEAP_KEPT=0 leaves glibc's defaults). The Python
# threads rows come last, unpinned: they are there to use more processors.
#
# Needs a C compiler, python3 with setuptools and wheel (or BENCH_PYTHON),
# node and npm (the npm registry, for the peer word-wrap), clang and lld for
# the WebAssembly build, chromium (or BRENLOW_CHROMIUM), mcs and mono.
# BENCH_REPETITIONS (default 7) sets the timed batches of about 20 ms per
# median, BENCH_CPU (default 1) the processor (Chromium takes the next one
# too), BENCH_HOSTS (default
# "python node node-wasm chromium csharp") the hosts beside C, for instance
# BENCH_HOSTS=csharp for the C# rows alone (then only what that host needs
# is built).
# Everything it makes stays in BUILD_DIR/host-bench/: the rows,
# round-N.tsv and threads.tsv, and the table, host-performance.md.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
[[ $# == 1 ]] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
build=$(cd "$1" && pwd)
out=$build/host-bench
repetitions=${BENCH_REPETITIONS:-7}
rounds=${BENCH_ROUNDS:-3}
cpu=${BENCH_CPU:-1}
hosts=${BENCH_HOSTS:-python node node-wasm chromium csharp}
mkdir -p "$out"
wanted() { [[ " $hosts " == *" $1 "* ]]; }

# The C baseline, on the build's library.
cmake --build "$build" --target brenlow_native_tools >/dev/null
library=$build/src/libbrenlow_native_tools.so
[[ -f $library ]] || { echo "$0: no libbrenlow_native_tools.so in $build/src" >&2; exit 1; }
cc -O2 -I"$root/include" "$here/c_call.c" -o "$out/c_call" -L"$build/src" \
  -lbrenlow_native_tools -Wl,-rpath,"$build/src"
python3 "$here/texts.py" "$out/texts"
texts=$out/texts/texts.tsv

# Python: the package as a user installs it (the extension module with it),
# with BENCH_PYTHON, else the first python3 that can build it offline.
if wanted python; then
  python=${BENCH_PYTHON:-}
  for candidate in python3 /usr/bin/python3; do
    if [[ -z $python ]] && "$candidate" -c 'import setuptools, wheel, venv' 2>/dev/null; then
      python=$candidate
    fi
  done
  [[ -n $python ]] || { echo "$0: no python3 with setuptools and wheel; set BENCH_PYTHON" >&2; exit 1; }
  rm -rf "$out/venv"
  "$python" -m venv --system-site-packages "$out/venv"
  "$out/venv/bin/pip" install --quiet --no-build-isolation --no-deps "$root/hosts/python" >&2
fi

# Node.js and Chromium: the npm package packed (its addon and WebAssembly
# modules built from this repository) and installed into an empty project,
# as docs/javascript.md does; the peer, word-wrap, from this folder's
# package-lock.json with npm ci.
if wanted node || wanted node-wasm || wanted chromium; then
  rm -rf "$out/node"
  mkdir -p "$out/node/project" "$out/node/peers"
  bash "$root/hosts/js/pack.sh" "$out/npm" >&2
  (cd "$out/node/project" && npm init -y >/dev/null &&
    npm install --no-audit --no-fund --silent "$out"/npm/brenlow_native_tools-*.tgz)
  cp "$here/package.json" "$here/package-lock.json" "$out/node/peers/"
  (cd "$out/node/peers" && npm ci --no-audit --no-fund --silent)
  export NODE_PATH=$out/node/project/node_modules:$out/node/peers/node_modules
fi

# C#: the binding compiled with mcs as docs/csharp.md does, and the program
# against it; Mono finds the library through LD_LIBRARY_PATH.
if wanted csharp; then
  mcs -nologo -optimize+ -unsafe -target:library -out:"$out/BrenlowNativeTools.dll" \
    "$root/hosts/csharp/BrenlowNativeTools.cs"
  mcs -nologo -optimize+ -r:"$out/BrenlowNativeTools.dll" -out:"$out/csharp_bench.exe" \
    "$here/csharp_bench.cs"
fi

if [[ ${BENCH_HEAP_KEPT:-1} != 0 ]]; then
  export GLIBC_TUNABLES=glibc.malloc.trim_threshold=4294967295:glibc.malloc.mmap_max=0
fi
pin=()
if command -v taskset >/dev/null; then pin=(taskset -c "$cpu"); fi
one=$out/one-text.tsv
rm -f "$out"/round-*.tsv
for ((round = 1; round <= rounds; round++)); do
  echo "round $round of $rounds" >&2
  rows=$out/round-$round.tsv
  : >"$rows"
  while IFS= read -r text; do
    printf '%s\n' "$text" >"$one"
    for host in C $hosts; do
      case $host in
        C) command=("$out/c_call") ;;
        python) command=("$out/venv/bin/python" "$here/python_bench.py") ;;
        node) command=(env BRENLOW_NATIVE_TOOLS_BACKEND=native node "$here/node_bench.js") ;;
        node-wasm) command=(env BRENLOW_NATIVE_TOOLS_BACKEND=wasm node "$here/node_bench.js") ;;
        chromium) command=(node "$here/chromium_bench.js") ;;
        csharp) command=(env LD_LIBRARY_PATH="$build/src" mono "$out/csharp_bench.exe" --floor) ;;
        *) echo "$0: unknown host $host in BENCH_HOSTS" >&2; exit 2 ;;
      esac
      # Chromium's page and its browser process run apart: two processors.
      pinned=("${pin[@]}")
      if [[ $host == chromium && ${#pin[@]} != 0 ]]; then pinned=(taskset -c "$cpu,$((cpu + 1))"); fi
      "${pinned[@]}" "${command[@]}" --repetitions "$repetitions" "$one" >>"$rows" </dev/null
    done
  done <"$texts"
done
: >"$out/threads.tsv"
if wanted python; then
  "$out/venv/bin/python" "$here/python_bench.py" --repetitions "$repetitions" \
    --threads english-1MiB "$texts" >"$out/threads.tsv"
fi

python3 "$here/table.py" "$out"/round-*.tsv "$out/threads.tsv" | tee "$out/host-performance.md"
