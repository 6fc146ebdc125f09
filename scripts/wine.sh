#!/usr/bin/env bash
# Runs a Windows program under Wine:
#   bash scripts/wine.sh PROGRAM.exe [ARG...]
# Debian's wine64 package puts no `wine` on PATH: its loader is wine64, in
# Wine's own folder (/usr/lib/wine). This takes the first loader found: wine
# or wine64 on PATH, else wine64 in the folders that distributions use.
# Unless they are set already, Wine's debug messages are turned off, and a
# first run makes the prefix (~/.wine, or WINEPREFIX) without offering to
# install Wine's Mono and Gecko.
set -euo pipefail
find_loader() {
  local candidate
  for candidate in "$(command -v wine || true)" "$(command -v wine64 || true)" \
    /usr/lib/wine/wine64 /usr/lib64/wine/wine64 /opt/wine-stable/bin/wine64; do
    if [[ -n $candidate && -x $candidate ]]; then
      printf '%s\n' "$candidate"
      return 0
    fi
  done
  return 1
}
loader=$(find_loader) || {
  echo "no Wine loader found: install Wine (on Debian: apt-get install wine64)" >&2
  exit 127
}
export WINELOADER=${WINELOADER:-$loader}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
exec "$loader" "$@"
