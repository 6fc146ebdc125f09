#!/usr/bin/env bash
# Installs the Debian packages in scripts/packages.txt that are missing, and
# unpacks Debian's CPython for arm64 into a private root for the aarch64
# wheel's tests (arm64_python.sh). Idempotent: does nothing, not even
# `apt-get update`, when all are there.
set -euo pipefail
cd "$(dirname "$0")"
mapfile -t wanted < <(grep -v -E '^\s*(#|$)' packages.txt)
missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
sudo=""
[[ $(id -u) -ne 0 ]] && sudo=sudo
if ((${#missing[@]} != 0)); then
  echo "installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
bash arm64_python.sh --check || $sudo bash arm64_python.sh
