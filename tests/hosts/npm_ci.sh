#!/usr/bin/env bash
# Installs the JavaScript host's pinned dependencies from its lock file into
# DEST/node_modules, outside the source tree; the tests find them through
# NODE_PATH.
#   npm_ci.sh PACKAGE_DIR DEST [NPM]
# koffi loads its prebuilt binary from the platform package
# @koromix/koffi-<platform> in the lock file; --ignore-scripts skips koffi's
# install step, which would only matter (building from source) without one.
set -euo pipefail
package=$1 dest=$2 npm=${3:-npm}
mkdir -p "$dest"
cp "$package/package.json" "$package/package-lock.json" "$dest/"
cd "$dest"
"$npm" ci --ignore-scripts --no-audit --no-fund --prefer-offline
