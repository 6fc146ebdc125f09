#!/usr/bin/env bash
# A wheel of scripts/python-wheels.sh installed as pip lays it out (its files
# unpacked into a folder of its own on PYTHONPATH) and the Python tests whose
# file names match PATTERN run against it, by PYTHON, or by Debian's arm64
# CPython under qemu-aarch64 with ARM64_ROOT as its root:
#
#   wheel_tests.sh WHEEL WORK_DIR PATTERN PYTHON
#   wheel_tests.sh WHEEL WORK_DIR PATTERN --arm64 ARM64_ROOT
#
# Under qemu, the interpreter is a script named python3 that runs it there:
# CPython then takes that name as sys.executable, so that the tests' child
# interpreters go through qemu too, and finds its library under /usr, which
# qemu reads from the root.
set -euo pipefail
wheel=$1 work=$2 pattern=$3
tests=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work/site"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$wheel" "$work/site"
if [[ $4 == --arm64 ]]; then
  root=$5
  interpreter=$(echo "$root"/usr/bin/python3.[0-9]*)
  [[ -x $interpreter ]] || { echo "no arm64 CPython in $root: run scripts/arm64_python.sh" >&2; exit 1; }
  mkdir -p "$work/bin"
  printf '#!/bin/sh\nexec qemu-aarch64 -L "%s" -0 "$0" "%s" "$@"\n' "$root" "$interpreter" >"$work/bin/python3"
  chmod +x "$work/bin/python3"
  python=$work/bin/python3
  "$python" -c 'import platform; print("running on", platform.machine(), platform.python_version())'
else
  python=$4
fi
cd "$work"
PYTHONPATH=$work/site BRENLOW_EXPECT_PACKAGE_DIR=$work/site \
  "$python" -B -m unittest discover -s "$tests" -p "$pattern"
