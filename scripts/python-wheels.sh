#!/usr/bin/env bash
# Makes the Python package's wheels for three platforms:
#
#   bash scripts/python-wheels.sh [DEST]     (DEST defaults to build/wheels)
#
# leaves in DEST, and nothing else ending in .whl (VERSION: project()'s in
# CMakeLists.txt):
#   brenlow_native_tools-VERSION-cp39-abi3-manylinux_2_17_x86_64.manylinux2014_x86_64.whl
#   brenlow_native_tools-VERSION-cp39-abi3-manylinux_2_17_aarch64.manylinux2014_aarch64.whl
#   brenlow_native_tools-VERSION-py3-none-win_amd64.whl
# The Linux wheels hold the extension module (CPython's stable ABI, 3.9 and
# later) and the library; the Windows one the DLL alone, for the ctypes path.
# Each is built by pip from the package's sdist, unpacked in DEST/work/:
# the aarch64 one cross-built with g++-aarch64-linux-gnu
# (cmake/aarch64-linux-gnu.cmake) against the headers of Debian's arm64
# CPython, which scripts/arm64_python.sh unpacks into BRENLOW_ARM64_ROOT
# (default /opt/brenlow_native_tools/arm64-root); the Windows one around the
# DLL of a mingw-w64 release build in DEST/win-x64, or BRENLOW_WINDOWS_DLL.
# BRENLOW_PYTHON is the interpreter that runs pip, else the first of
# python3 and /usr/bin/python3 with venv, setuptools, wheel (or setuptools
# 70.1 or newer) and build (Debian: python3-venv python3-setuptools
# python3-wheel python3-build).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dest=${1:-$root/build/wheels}
arm64_root=${BRENLOW_ARM64_ROOT:-/opt/brenlow_native_tools/arm64-root}
fail() {
  echo "python-wheels.sh: $*" >&2
  exit 1
}
# shellcheck source=native-library.sh
source "$root/scripts/native-library.sh"

version=$(sed -n 's/^project(brenlow_native_tools VERSION \([0-9][0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "no version found in project() of $root/CMakeLists.txt"
python=${BRENLOW_PYTHON:-}
# setuptools 70.1 and later build wheels without the wheel package.
probe="import venv, setuptools, build, importlib.util as u
assert u.find_spec('wheel') or u.find_spec('setuptools.command.bdist_wheel')"
for candidate in python3 /usr/bin/python3; do
  if [[ -z $python ]] && "$candidate" -c "$probe" 2>/dev/null; then
    python=$candidate
  fi
done
if [[ -n ${BRENLOW_PYTHON:-} ]] && ! "$python" -c "$probe" 2>/dev/null; then
  fail "BRENLOW_PYTHON=$python is not a Python with venv, setuptools, wheel and build"
fi
[[ -n $python ]] || fail "no python3 with venv, setuptools, wheel and build (Debian: python3-venv python3-setuptools python3-wheel python3-build); set BRENLOW_PYTHON"
command -v aarch64-linux-gnu-g++ >/dev/null || fail "aarch64-linux-gnu-g++ not found (Debian: g++-aarch64-linux-gnu)"
arm64_include=$(echo "$arm64_root"/usr/include/python3.*/Python.h)
arm64_include=${arm64_include%/Python.h}
[[ -f $arm64_include/Python.h ]] ||
  fail "no arm64 CPython headers in $arm64_root/usr/include: run scripts/arm64_python.sh (as root) first"

mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
work=$dest/work
rm -f "$dest"/*.whl  # no wheel of an earlier run is left when this one fails
rm -rf "$work"
mkdir -p "$work"

windows=${BRENLOW_WINDOWS_DLL:-}
[[ -n $windows ]] || windows=$(native_library win-x64 "$dest/win-x64")
require_machine "$windows" win-x64

# pip, setuptools and wheel of the interpreter's own site, in a venv;
# nothing is downloaded.
"$python" -m venv --system-site-packages "$work/venv"
pip=("$work/venv/bin/pip" wheel --no-build-isolation --no-deps --quiet --wheel-dir "$dest")
"$work/venv/bin/python" -m build --sdist --no-isolation --outdir "$work/sdist" "$root/hosts/python" >/dev/null ||
  fail "building the sdist failed"
sdist=$work/sdist/brenlow_native_tools-$version.tar.gz
[[ -f $sdist ]] || fail "the sdist is not $sdist"
unpack() {  # unpack NAME: the sdist's tree in work/NAME, printed
  mkdir -p "$work/$1"
  tar -xzf "$sdist" -C "$work/$1"
  echo "$work/$1/brenlow_native_tools-$version"
}

echo "python-wheels.sh: manylinux x86_64" >&2
"${pip[@]}" "$(unpack x86_64)"
echo "python-wheels.sh: manylinux aarch64, cross-built" >&2
# Debian's pyconfig.h includes the one of the target's triplet, which the
# arm64 root holds; -idirafter lets it be found there.
CMAKE_TOOLCHAIN_FILE=$root/cmake/aarch64-linux-gnu.cmake \
  CXXFLAGS="${CXXFLAGS:-} -idirafter $arm64_root/usr/include" \
  BRENLOW_PYTHON_INCLUDE_DIR=$arm64_include BRENLOW_WHEEL_PLATFORM=linux_aarch64 \
  "${pip[@]}" "$(unpack aarch64)"
echo "python-wheels.sh: win_amd64" >&2
BRENLOW_PREBUILT_LIBRARY=$windows BRENLOW_WHEEL_PLATFORM=win_amd64 "${pip[@]}" "$(unpack win_amd64)"

shopt -s nullglob
wheels=("$dest"/*.whl)
((${#wheels[@]} == 3)) || fail "expected three wheels in $dest, found ${#wheels[@]}"
for platform in manylinux_2_17_x86_64 manylinux_2_17_aarch64 win_amd64; do
  matching=("$dest"/brenlow_native_tools-"$version"-*"$platform"*.whl)
  ((${#matching[@]} == 1)) || fail "no $platform wheel among ${wheels[*]}"
done
printf '%s\n' "${wheels[@]}"
