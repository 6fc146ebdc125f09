#!/usr/bin/env bash
# Type-checks types_check.ts against the package installed in PROJECT, where
# `brenlow_native_tools` resolves as it does for any consumer, with the
# TypeScript compiler and Node's types from DEV/node_modules (the Node.js
# host's development dependencies, installed from its lock file).
#   check_types.sh DEV PROJECT
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dev=$1 project=$2
work=$(mktemp -d "$project/types-check.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$here/types_check.ts" "$work/"
cd "$work"
"$dev/node_modules/.bin/tsc" --strict --noEmit --module node16 --moduleResolution node16 \
  --target es2022 --types node --typeRoots "$dev/node_modules/@types" types_check.ts
echo "types_check.ts: no type errors"
