#!/usr/bin/env bash
# Makes the npm package with npm pack, whose prepack step (prepack.sh) builds
# the WebAssembly modules and the addon it carries:
#
#   bash hosts/js/pack.sh [DEST]      (DEST defaults to build/npm at the top of the repository)
#
# leaves DEST/brenlow_native_tools-VERSION.tgz, the only tarball in DEST, and
# the build trees in DEST/wasm and DEST/addon. BRENLOW_WASM_DIR names a
# folder with both WebAssembly modules already built, to take instead.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
dest=${1:-$root/build/npm}
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
rm -f "$dest"/brenlow_native_tools-*.tgz
if [[ -n ${BRENLOW_WASM_DIR:-} ]]; then
  export BRENLOW_WASM_DIR=$(cd "$BRENLOW_WASM_DIR" && pwd)
fi
tarball=$(cd "$here" && BRENLOW_PACK_BUILD=$dest npm pack --silent --pack-destination "$dest")
echo "packed $dest/$tarball"
