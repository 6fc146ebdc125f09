# Sourced by the benchmark scripts: the Release build they share and the
# texts they time. Expects $root (the repository) and $build (the build tree).

# Configures $build as a Release build with the benchmarks (unless
# BENCH_CONFIGURE=0, for a tree configured already) and builds the targets.
bench_build() {
  if [[ ${BENCH_CONFIGURE:-1} == 1 ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRENLOW_BUILD_BENCHMARKS=ON \
      -DBRENLOW_BUILD_TESTS=OFF -DBRENLOW_BUILD_EXAMPLES=OFF >/dev/null
  fi
  cmake --build "$build" --target "$@" >/dev/null
}

# Makes the headline texts in $build/bench/texts, where brenlow_bench looks
# for them (BENCH_TEXTS=0 keeps those made before, if any); further arguments
# go to bench/make_texts.py (e.g. --bytes=N). A few seconds; the same machine
# makes the same bytes.
bench_texts() {
  if [[ ${BENCH_TEXTS:-1} == 0 && -f $build/bench/texts/texts.tsv ]]; then
    return
  fi
  mkdir -p "$build/bench"
  python3 "$root/bench/make_texts.py" --out "$build/bench/texts" "$@" 2>"$build/bench/texts.log" ||
    { cat "$build/bench/texts.log" >&2; return 1; }
}

# Draws the headline chart of the benchmark JSON $1 into the PNG $2 with a
# Python that has matplotlib (Debian's python3-matplotlib: /usr/bin/python3
# when the python3 first on PATH lacks it); says so and returns 0 when none has.
bench_chart() {
  local python
  for python in python3 /usr/bin/python3; do
    if command -v "$python" >/dev/null && "$python" -c 'import matplotlib' 2>/dev/null; then
      "$python" "$root/bench/chart.py" "$1" "$2"
      return
    fi
  done
  echo "no Python with matplotlib (python3-matplotlib): no chart" >&2
}
