#!/usr/bin/env bash
# Configures the consumers that build the library as part of themselves
# (consumer-subdirectory, consumer-fetchcontent) with build types and flags
# that give no optimisation, and checks in compile_commands.json the flags
# each source is really compiled with: the library's sources get -O2 last
# (after -O0 too), keep -g in Debug, and keep a Release project's own -O3;
# the project's own sources keep the project's flags. The FetchContent
# consumer with no build type is then built and run: its output must match
# EXPECTED_OUTPUT.
#   subproject_flags.sh WORK_DIR EXPECTED_OUTPUT CC CXX [GENERATOR]
set -euo pipefail
work_parent=$1 expected=$2 cc=$3 cxx=$4 generator=${5:-}
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
mkdir -p "$work_parent"
work=$(mktemp -d "$work_parent/subproject.XXXXXX")
trap 'rm -rf "$work"' EXIT

. "$(dirname "${BASH_SOURCE[0]}")/quiet.sh"

# The last -O of each C++ compile command, and whether it has -g, one line a
# source: "library|project LAST_O g|-". Sources under src/ are the library's.
flags_used() {
  python3 - "$1/compile_commands.json" "$source_dir/src/" <<'PY'
import json, shlex, sys
entries = json.load(open(sys.argv[1]))
for entry in entries:
    words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    levels = [w for w in words if w.startswith("-O")]
    kind = "library" if entry["file"].startswith(sys.argv[2]) else "project"
    if not entry["file"].endswith(".cpp"):
        continue
    print(kind, levels[-1] if levels else "none", "g" if "-g" in words else "-")
PY
}

# consumer  build type  extra option  library's last -O and -g  project's
cases=(
  "subdirectory|||-O2 -|none -"
  "subdirectory|Debug||-O2 g|none g"
  "subdirectory||-DCMAKE_CXX_FLAGS=-O0|-O2 -|-O0 -"
  "subdirectory|Release||-O3 -|-O3 -"
  "subdirectory|Debug|-DBRENLOW_OPTIMIZE_AS_SUBPROJECT=OFF|none g|none g"
  "fetchcontent|||-O2 -|none -"
)
failures=0 number=0
for case in "${cases[@]}"; do
  IFS='|' read -r consumer build_type option want_library want_project <<<"$case"
  number=$((number + 1))
  tree=$work/$number
  quiet cmake -S "$here/consumer-$consumer" -B "$tree" ${generator:+-G "$generator"} \
    -DCMAKE_BUILD_TYPE="$build_type" ${option:+"$option"} -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
    -DBRENLOW_SOURCE_DIR="$source_dir" -DFETCHCONTENT_SOURCE_DIR_BRENLOW_NATIVE_TOOLS="$source_dir"
  used=$(flags_used "$tree" | sort | uniq -c | awk '{print $2 ": " $3 " " $4 " (" $1 ")"}')
  count=$(grep '^library: ' <<<"$used" | sed 's/.*(\([0-9]*\))$/\1/' | head -n 1)
  library=$(grep '^library: ' <<<"$used" || true)
  project=$(grep '^project: ' <<<"$used" || true)
  # Every library source alike (one line), and at least ten of them.
  if [[ $(wc -l <<<"$library") -ne 1 || ${library% (*} != "library: $want_library" ||
        ${count:-0} -lt 10 || ${project% (*} != "project: $want_project" ]]; then
    echo "FAIL $consumer, build type '${build_type}' $option: want library $want_library," \
      "project $want_project; compiled with:"
    sed 's/^/  /' <<<"$used"
    failures=$((failures + 1))
  fi
done
((failures == 0)) || exit 1
echo "all ${#cases[@]} configurations compile the library with the flags wanted"

quiet cmake --build "$work/${#cases[@]}"
bash "$here/run_and_compare.sh" "$expected" "$work/${#cases[@]}/wrap_example"
