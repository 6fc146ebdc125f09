#!/usr/bin/env bash
# Unpacks Debian's CPython for arm64, with the libraries it loads and its
# headers, into a private root, where qemu-aarch64 -L ROOT runs it: the
# interpreter that tests the aarch64 wheel. Nothing is installed: arm64
# packages can't stand beside the amd64 ones (python3.11:arm64 would replace
# dozens of them), so they are fetched with `apt-get download` (after
# `dpkg --add-architecture arm64`) and unpacked with `dpkg-deb -x`.
#
#   bash scripts/arm64_python.sh [--check] [ROOT]
#
# ROOT: BRENLOW_ARM64_ROOT, else /opt/brenlow_native_tools/arm64-root. The
# CPython is the version of Debian's /usr/bin/python3. Idempotent: does
# nothing when ROOT already holds a CPython that runs; --check only says
# whether it does (status 0 or 1). Run as root (it adds the architecture and
# updates apt's lists when it must).
set -euo pipefail
check=false
if [[ ${1:-} == --check ]]; then
  check=true
  shift
fi
root=${1:-${BRENLOW_ARM64_ROOT:-/opt/brenlow_native_tools/arm64-root}}
fail() {
  echo "arm64_python.sh: $*" >&2
  exit 1
}
[[ -x /usr/bin/python3 ]] || fail "Debian's /usr/bin/python3 is missing (Debian: python3)"
python=python$(/usr/bin/python3 -c 'import sys; print("%d.%d" % sys.version_info[:2])')
command -v qemu-aarch64 >/dev/null || fail "qemu-aarch64 is missing (Debian: qemu-user)"
if [[ -f $root/.complete ]] && qemu-aarch64 -L "$root" "$root/usr/bin/$python" -c pass 2>/dev/null; then
  exit 0
fi
$check && exit 1

# The interpreter, its standard library and headers, and the arm64 libraries
# they load, from their dependencies (less dpkg's own tools, which the
# interpreter doesn't need).
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  dpkg --add-architecture arm64
  apt-get update -qq
fi
wanted=("$python-minimal:arm64" "lib$python-minimal:arm64" "lib$python-stdlib:arm64" "lib$python-dev:arm64")
list_arm64() {
  apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces \
    --no-enhances "${wanted[@]}" | sed -n 's/^\([a-z0-9][a-z0-9.+-]*:arm64\)$/\1/p' |
    grep -v -E '^(dpkg|tar|install-info|perl|perl-base|libperl[0-9.]*|lib'"$python"':arm64)' | sort -u
}
downloads=$(mktemp -d)
trap 'rm -rf "$downloads"' EXIT
shopt -s nullglob
download() {  # true when every package came
  rm -f "$downloads"/*.deb
  mapfile -t packages < <(list_arm64)
  ((${#packages[@]} >= 5)) || return 1
  (cd "$downloads" && apt-get download -qq "${packages[@]}" 2>&1 | grep -v -i 'unsandboxed' || true)
  debs=("$downloads"/*.deb)
  ((${#debs[@]} == ${#packages[@]}))
}
# Lists made before arm64 was added, or out of date, are updated once.
if ! download; then
  apt-get update -qq
  download || fail "apt could not download the arm64 $python and its libraries (${#debs[@]} of ${#packages[@]} came)"
fi
echo "arm64_python.sh: unpacking ${#packages[@]} arm64 packages into $root"
rm -rf "$root"
mkdir -p "$root"
for deb in "${debs[@]}"; do
  dpkg-deb -x "$deb" "$root"
done
qemu-aarch64 -L "$root" "$root/usr/bin/$python" -c 'import ctypes, unittest, array, zipfile' ||
  fail "the unpacked $python does not run under qemu-aarch64 -L $root"
touch "$root/.complete"
