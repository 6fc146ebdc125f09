#!/usr/bin/env bash
# The installed package's addon is linked like the library: it needs libc
# and nothing else (no C++ runtime, no libgcc), takes its N-API functions
# from the node executable, and exports only its two entry points.
#   addon_links.sh ADDON [READELF] [NM]
set -euo pipefail
addon=$1 readelf=${2:-readelf} nm=${3:-nm}
needed=$("$readelf" -d "$addon" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
[[ $needed == "libc.so.6 " ]] || { echo "FAIL: $addon needs: $needed" >&2; exit 1; }
exported=$("$nm" -D --defined-only "$addon" | awk '{print $NF}' | sort | tr '\n' ' ')
[[ $exported == "napi_register_module_v1 node_api_module_get_api_version_v1 " ]] ||
  { echo "FAIL: $addon exports: $exported" >&2; exit 1; }
# Undefined: N-API's functions, libc's, and the weak ones every object has.
others=$("$nm" -D --undefined-only "$addon" | awk '{print $NF}' |
  grep -Ev '^(napi_|node_api_)|@GLIBC_|^(_ITM_(de)?registerTMCloneTable|__gmon_start__)$' || true)
[[ -z $others ]] || { echo "FAIL: $addon takes symbols from elsewhere: $others" >&2; exit 1; }
echo "$addon needs $needed; exports $exported"
