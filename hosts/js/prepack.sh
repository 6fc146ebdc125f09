#!/usr/bin/env bash
# npm's prepack step for this package (`npm pack` or `npm publish` in
# hosts/js): builds what the tarball carries, from the repository around this
# folder, into lib/ here, and copies the repository's LICENSE, and the
# licences of the Unicode data the library's tables come from
# (data/ucd-13.0.0/LICENSE and LICENSE-JSON, as LICENSE-UNICODE and
# LICENSE-UNICODE-JSON), beside it:
#   lib/linux-x64/libbrenlow_native_tools.so  the library, CMake and the host compiler
#   lib/linux-x64/brenlow_lines.node          the addon (native/), against Node's headers
#   lib/win32-x64/brenlow_native_tools.dll    the library cross-built with mingw-w64
# Refuses, and so stops npm, when any of them can't be built: the package is
# never packed without its libraries. The build trees go to
# BRENLOW_PACK_BUILD (default build/npm at the top of the repository);
# BRENLOW_LINUX_LIBRARY and BRENLOW_WINDOWS_DLL name libraries already built
# to take instead.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
refuse() {
  echo "brenlow_native_tools prepack: $*; not packing" >&2
  exit 1
}

[[ -f $root/CMakeLists.txt && -f $root/include/brenlow_native_tools.h ]] ||
  refuse "this package is packed from hosts/js in the brenlow_native_tools repository, and $root is not that repository"
[[ -f $root/LICENSE ]] || refuse "$root/LICENSE is missing"
version=$(sed -n 's/^project(brenlow_native_tools VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
package_version=$(cd "$here" && node -p "require('./package.json').version")
[[ -n $version && $version == "$package_version" ]] ||
  refuse "package.json has version $package_version, CMakeLists.txt '$version'"

linux=${BRENLOW_LINUX_LIBRARY:-}
windows=${BRENLOW_WINDOWS_DLL:-}
command -v cmake >/dev/null || refuse "cmake is not installed (Debian: cmake)"
if [[ -z $windows ]] && ! command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  refuse "the Windows DLL needs mingw-w64 (Debian: g++-mingw-w64-x86-64-posix), or BRENLOW_WINDOWS_DLL naming one"
fi
node_headers=$(node -p "require('path').join(process.execPath, '..', '..', 'include', 'node')")
[[ -f $node_headers/node_api.h ]] || refuse "the addon needs Node's headers, and $node_headers has no node_api.h"

build=${BRENLOW_PACK_BUILD:-$root/build/npm}
mkdir -p "$build"
build=$(cd "$build" && pwd)
cmake_build() {  # cmake_build SOURCE DIR TARGET [CMAKE OPTION...]
  local source=$1 dir=$2 target=$3
  shift 3
  echo "prepack: building $target in $dir" >&2
  cmake -S "$source" -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null ||
    refuse "configuring $target failed"
  cmake --build "$dir" --target "$target" >/dev/null || refuse "building $target failed"
}
library_options=(-DBRENLOW_BUILD_TESTS=OFF -DBRENLOW_BUILD_EXAMPLES=OFF)
if [[ -z $linux ]]; then
  cmake_build "$root" "$build/linux" brenlow_native_tools "${library_options[@]}"
  linux=$build/linux/src/libbrenlow_native_tools.so
fi
if [[ -z $windows ]]; then
  cmake_build "$root" "$build/windows" brenlow_native_tools "${library_options[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake"
  windows=$build/windows/src/brenlow_native_tools.dll
fi
cmake_build "$here/native" "$build/addon" brenlow_lines -DNODE_INCLUDE_DIR="$node_headers"

rm -rf "$here/lib"
mkdir -p "$here/lib/linux-x64" "$here/lib/win32-x64"
# The file itself, under the plain name the binding loads.
cp -L "$linux" "$here/lib/linux-x64/libbrenlow_native_tools.so"
cp "$build/addon/brenlow_lines.node" "$here/lib/linux-x64/"
cp "$windows" "$here/lib/win32-x64/brenlow_native_tools.dll"
cp "$root/LICENSE" "$here/LICENSE"
# The Unicode data compiled into the library keeps its own licences.
cp "$root/data/ucd-13.0.0/LICENSE" "$here/LICENSE-UNICODE"
cp "$root/data/ucd-13.0.0/LICENSE-JSON" "$here/LICENSE-UNICODE-JSON"
