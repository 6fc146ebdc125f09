#!/usr/bin/env bash
# Makes the npm package of the Node.js binding, with the native library for
# each platform it carries:
#   lib/linux-x64/libbrenlow_native_tools.so   built with CMake and the host compiler
#   lib/win32-x64/brenlow_native_tools.dll     cross-built with mingw-w64
#
#   bash hosts/js/pack.sh [DEST]      (DEST defaults to build/npm at the top of the repository)
#
# Builds both libraries in DEST/linux and DEST/windows, stages this folder
# with them in DEST/package and packs that with npm pack:
# DEST/brenlow_native_tools-VERSION.tgz, the only tarball left in DEST.
# BRENLOW_LINUX_LIBRARY and BRENLOW_WINDOWS_DLL name libraries already built
# to take instead.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
dest=${1:-$root/build/npm}
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)

# The package's version is the library's.
version=$(sed -n 's/^project(brenlow_native_tools VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
package_version=$(cd "$here" && node -p "require('./package.json').version")
if [[ -z $version || $version != "$package_version" ]]; then
  echo "package.json has version $package_version, CMakeLists.txt '$version'" >&2
  exit 1
fi

build() {  # build DIR [CMAKE OPTION...]: configures and builds the library in DIR
  local dir=$1
  shift
  echo "building the library in $dir"
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DBRENLOW_BUILD_TESTS=OFF \
    -DBRENLOW_BUILD_EXAMPLES=OFF "$@" >/dev/null
  cmake --build "$dir" --target brenlow_native_tools >/dev/null
}

linux=${BRENLOW_LINUX_LIBRARY:-}
if [[ -z $linux ]]; then
  build "$dest/linux"
  linux=$dest/linux/src/libbrenlow_native_tools.so
fi
windows=${BRENLOW_WINDOWS_DLL:-}
if [[ -z $windows ]]; then
  build "$dest/windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake"
  windows=$dest/windows/src/brenlow_native_tools.dll
fi

stage=$dest/package
rm -rf "$stage"
mkdir -p "$stage/lib/linux-x64" "$stage/lib/win32-x64"
cp "$here/package.json" "$here/index.js" "$here/index.d.ts" "$stage/"
# The file itself, under the plain name the binding loads.
cp -L "$linux" "$stage/lib/linux-x64/libbrenlow_native_tools.so"
cp "$windows" "$stage/lib/win32-x64/brenlow_native_tools.dll"

rm -f "$dest"/brenlow_native_tools-*.tgz
tarball=$(cd "$stage" && npm pack --silent --pack-destination "$dest")
echo "packed $dest/$tarball"
