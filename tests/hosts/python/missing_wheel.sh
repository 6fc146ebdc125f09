#!/usr/bin/env bash
# pip install --no-build-isolation with a venv that has pip and setuptools
# but not the wheel package (as `python3 -m venv` makes one without
# --system-site-packages): the install must fail, saying what is missing.
#   missing_wheel.sh PYTHON PACKAGE_DIR WORK_DIR
set -euo pipefail
python=$1 package=$2 work=$3
rm -rf "$work"
"$python" -m venv "$work/venv"
if "$work/venv/bin/python" -c 'import wheel' 2>/dev/null; then
  echo "this venv has the wheel package: nothing to test" >&2
  exit 1
fi
cp -r "$package" "$work/package"  # pip builds in place: not in the sources
if "$work/venv/bin/pip" install --no-build-isolation --no-index "$work/package" >"$work/pip.log" 2>&1; then
  cat "$work/pip.log"
  echo "FAIL: pip installed the package without the wheel package" >&2
  exit 1
fi
cat "$work/pip.log"
