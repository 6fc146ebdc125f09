#!/usr/bin/env bash
# The Windows wheel's library, loaded by a Windows host: the DLL is taken out
# of the wheel as pip would install it and put next to the Windows host test
# program, which runs the shared case file through it under Wine.
#   windows_wheel.sh DIST_DIR HOST_EXE CASES_FILE WINE64 WORK_DIR
set -euo pipefail
dist=$1 host=$2 cases=$3 wine=$4 work=$5
shopt -s nullglob
wheels=("$dist"/*-win_amd64.whl)
((${#wheels[@]} == 1)) || { echo "expected one win_amd64 wheel in $dist, found ${#wheels[@]}" >&2; exit 1; }
rm -rf "$work"
mkdir -p "$work"
python3 - "${wheels[0]}" "$work/brenlow_native_tools.dll" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as wheel:
    data = wheel.read("brenlow_native_tools/_native/brenlow_native_tools.dll")
with open(sys.argv[2], "wb") as dll:
    dll.write(data)
PY
cp "$host" "$work/"
cd "$work"
"$wine" ./"$(basename "$host")" "$cases"
