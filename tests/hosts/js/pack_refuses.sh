#!/usr/bin/env bash
# npm pack of hosts/js away from the repository must refuse, saying why, and
# leave no tarball: the package is never packed without its libraries.
#   pack_refuses.sh PACKAGE_DIR [NPM]
set -euo pipefail
package=$1 npm=${2:-npm}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/js" "$work/out"
cp -R "$package"/. "$work/js/"
rm -rf "$work/js/lib" "$work/js/node_modules"
status=0
(cd "$work/js" && "$npm" pack --pack-destination "$work/out") >"$work/stdout" 2>"$work/stderr" || status=$?
cat "$work/stderr"
if ((status == 0)); then
  echo "FAIL: npm pack succeeded away from the repository" >&2
  exit 1
fi
grep -q "brenlow_native_tools prepack: this package is packed from hosts/js in the brenlow_native_tools repository" \
  "$work/stderr" || { echo "FAIL: no word of why" >&2; exit 1; }
if compgen -G "$work/out/*.tgz" >/dev/null || [[ -d $work/js/lib ]]; then
  echo "FAIL: npm pack left a tarball or libraries" >&2
  exit 1
fi
echo "npm pack refused, exit status $status"
