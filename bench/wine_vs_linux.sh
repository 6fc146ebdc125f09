#!/usr/bin/env bash
# The DLL under Wine beside the Linux .so. One C timing host
# (bench/timing_host/) is built twice: with mingw-w64, loading
# brenlow_native_tools.dll by LoadLibrary, and natively, loading
# libbrenlow_native_tools.so by dlopen; each has the copy floor built in by
# the same compiler. Both run pinned to the same core on every corpus text
# at widths 80 and 1000, taking turns, one process per text and width. Prints
# the DLL's time over the .so's per text and width, the same for the floor,
# and for the time beyond each side's floor (goal: within 1.2x).
#
#   bash bench/wine_vs_linux.sh [timing-host options, e.g. --rounds=3 --bytes=65536]
#
# Builds in BUILD_DIR/wine-vs-linux/ (BUILD_DIR defaults to build-bench/):
# the library in Release for each target, both hosts, a private Wine prefix.
# Each side's own table (lines, ms per call, wrap / floor) and the report stay
# in BUILD_DIR/wine-vs-linux/results/. BENCH_CPU picks the core (default: the
# last one), BENCH_WINE_PASSES the number of passes (default 1; the report
# takes their median), BUILD_JOBS the build's parallel jobs (default 6).
# Needs cmake, ninja, python3, g++-mingw-w64-x86-64 and wine64.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${BUILD_DIR:-$root/build-bench}")  # Wine wants absolute paths
out=$build/wine-vs-linux
cpu=${BENCH_CPU:-$(($(nproc) - 1))}
jobs=${BUILD_JOBS:-6}
texts=(english japanese chinese korean thai arabic russian hindi german greek hebrew vietnamese mixed)
files=()
for text in "${texts[@]}"; do files+=("$root/bench/corpus/$text.txt"); done

# Debian keeps wine64 and wineserver in /usr/lib/wine, off PATH.
find_tool() {
  local tool
  for tool in "$@"; do
    if command -v "$tool" >/dev/null; then
      command -v "$tool"
      return
    fi
  done
  return 1
}
wine64=$(find_tool wine64 /usr/lib/wine/wine64 /usr/lib64/wine/wine64 /opt/wine-stable/bin/wine64) ||
  { echo "wine64 not found (apt-get install wine64)" >&2; exit 1; }
wineserver=$(find_tool wineserver /usr/lib/wine/wineserver /usr/lib64/wine/wineserver \
  /opt/wine-stable/bin/wineserver) || { echo "wineserver not found" >&2; exit 1; }
find_tool x86_64-w64-mingw32-gcc-posix >/dev/null ||
  { echo "mingw-w64 not found (apt-get install g++-mingw-w64-x86-64)" >&2; exit 1; }

quiet() {  # runs a build step, showing its output only when it fails
  local log
  log=$(mktemp)
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    echo "failed: $*" >&2
    return 1
  fi
  rm -f "$log"
}

toolchain=$root/cmake/mingw-w64-x86_64.cmake
common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DBRENLOW_WERROR=ON)
library=(-DBRENLOW_BUILD_TESTS=OFF -DBRENLOW_BUILD_EXAMPLES=OFF)
echo "building the .so, the DLL and both timing hosts in $out" >&2
quiet cmake -S "$root" -B "$out/linux-library" "${common[@]}" "${library[@]}"
quiet cmake --build "$out/linux-library" --target brenlow_native_tools -j "$jobs"
quiet cmake -S "$root/bench/timing_host" -B "$out/linux-host" "${common[@]}"
quiet cmake --build "$out/linux-host"
quiet cmake -S "$root" -B "$out/windows-library" "${common[@]}" "${library[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain"
quiet cmake --build "$out/windows-library" --target brenlow_native_tools -j "$jobs"
quiet cmake -S "$root/bench/timing_host" -B "$out/windows-host" "${common[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DBRENLOW_TIMING_HOST_DLL="$out/windows-library/src/brenlow_native_tools.dll"
quiet cmake --build "$out/windows-host"

# A private prefix, made once (wineboot takes a while) and kept. No display,
# no Mono or Gecko installers, no debug noise.
export WINEPREFIX=$out/wine-prefix WINEDEBUG=-all WINELOADER=$wine64 \
  WINEDLLOVERRIDES=mscoree,mshtml= DISPLAY=
if [[ ! -f $WINEPREFIX/.brenlow-prefix-ready ]]; then
  echo "creating the Wine prefix $WINEPREFIX" >&2
  rm -rf "$WINEPREFIX"
  quiet "$wine64" wineboot --init
  "$wineserver" -w
  touch "$WINEPREFIX/.brenlow-prefix-ready"
fi
# The prefix's server and Wine's own processes (services.exe, explorer.exe
# and the like) started here, off the pinned core, and kept until the end:
# else the first timed run would start them, and they would inherit its core.
"$wineserver" -p
trap '"$wineserver" -k 2>/dev/null || true' EXIT
"$wine64" "$out/windows-host/brenlow_timing_host.exe" --rounds=1 --calls=1 --bytes=4096 \
  --widths=80 "${files[0]}" >/dev/null

results=$out/results
rm -rf "$results"
mkdir -p "$results"
# One process per text and width, the .so's and the DLL's taking turns
# (first one, then the other), so that a busy moment of the shared machine
# falls on both sides rather than on one. BENCH_WINE_PASSES repeats the
# whole round; the report takes the median of the passes.
linux_host() {
  taskset -c "$cpu" "$out/linux-host/brenlow_timing_host" \
    --library="$out/linux-library/src/libbrenlow_native_tools.so" "$@"
}
windows_host() {
  taskset -c "$cpu" "$wine64" "$out/windows-host/brenlow_timing_host.exe" "$@"
}
run_one() {  # run_one linux|windows WIDTH FILE: appends to that side's results
  local side=$1 width=$2 file=$3
  "${side}_host" --widths="$width" --tsv="$results/one.tsv" "${options[@]}" "$file" |
    tr -d '\r' >"$results/one.md"
  [[ -s $results/$side.md ]] || head -n 4 "$results/one.md" >"$results/$side.md"
  tail -n +5 "$results/one.md" >>"$results/$side.md"
  [[ -s $results/$side.tsv ]] || head -n 1 "$results/one.tsv" >"$results/$side.tsv"
  tr -d '\r' <"$results/one.tsv" | tail -n +2 >>"$results/$side.tsv"
}
options=("$@")
passes=${BENCH_WINE_PASSES:-1}
echo "timing the .so and the DLL under Wine, taking turns on core $cpu ($passes pass(es))" >&2
turn=0
for ((pass = 0; pass < passes; ++pass)); do
  for file in "${files[@]}"; do
    for width in 80 1000; do
      if ((turn++ % 2 == 0)); then
        run_one linux "$width" "$file"
        run_one windows "$width" "$file"
      else
        run_one windows "$width" "$file"
        run_one linux "$width" "$file"
      fi
    done
  done
done
rm -f "$results/one.md" "$results/one.tsv"

python3 "$root/bench/wine_vs_linux.py" "$results/linux.tsv" "$results/windows.tsv" \
  --linux-title="$(head -n 1 "$results/linux.md")" \
  --windows-title="$(head -n 1 "$results/windows.md")" | tee "$results/wine_vs_linux.md"
