#!/usr/bin/env bash
# Installs the Node.js host's pinned dependencies, development ones included
# (TypeScript and Node's types, for the check of index.d.ts and web.d.ts), from its lock
# file into DEST/node_modules, outside the source tree.
#   npm_ci.sh PACKAGE_DIR DEST [NPM]
set -euo pipefail
package=$1 dest=$2 npm=${3:-npm}
mkdir -p "$dest"
cp "$package/package.json" "$package/package-lock.json" "$dest/"
cd "$dest"
"$npm" ci --ignore-scripts --no-audit --no-fund --prefer-offline
