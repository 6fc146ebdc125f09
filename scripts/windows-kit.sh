#!/usr/bin/env bash
# Makes the Windows kit, one zip for Windows x64 users:
#   bash scripts/windows-kit.sh [BUILD_DIR]
# BUILD_DIR (build-windows by default) is a release build of the DLL with
# cmake/mingw-w64-x86_64.cmake, configured here if it holds no build yet.
# The DLL is built (or brought up to date) and the kit written to
# BUILD_DIR/brenlow_native_tools-VERSION-windows-x64.zip, VERSION being
# project()'s in CMakeLists.txt:
#   brenlow_native_tools-VERSION-windows-x64/
#     README.txt                       what is in it, use from Visual Studio
#     LICENSE                          the MIT licence of the library's code
#     LICENSE-UNICODE                  the Unicode data's licence (its tables)
#     LICENSE-UNICODE-JSON             the notice of the data's JSON form
#     include/brenlow_native_tools.h
#     bin/brenlow_native_tools.dll
#     lib/brenlow_native_tools.lib     import library for MSVC (and lld-link)
#     lib/brenlow_native_tools.def     the DLL's exports
#     lib/brenlow_native_tools.dll.a   import library for mingw-w64
# The .def file is written from the DLL's export table, and the .lib from it
# with llvm-dlltool (Debian: llvm-14), or binutils' dlltool for mingw-w64.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build-windows}
shown=${build%/}  # the zip's path as the caller gave the folder
fail() {
  echo "windows-kit.sh: $*" >&2
  exit 1
}

for licence in LICENSE data/ucd-13.0.0/LICENSE data/ucd-13.0.0/LICENSE-JSON; do
  [[ -f $root/$licence ]] || fail "$root/$licence is missing: the kit carries the licences"
done
version=$(sed -n 's/^project(brenlow_native_tools VERSION \([0-9][0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "no version found in project() of $root/CMakeLists.txt"
objdump=x86_64-w64-mingw32-objdump
command -v "$objdump" >/dev/null || fail "$objdump not found (Debian: binutils-mingw-w64-x86-64)"
dlltool=$(command -v llvm-dlltool || command -v llvm-dlltool-14 || command -v x86_64-w64-mingw32-dlltool) ||
  fail "no dlltool found (Debian: llvm-14, or binutils-mingw-w64-x86-64)"

if [[ ! -f $build/CMakeCache.txt ]]; then
  generator=()
  command -v ninja >/dev/null && generator=(-G Ninja)
  cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DBRENLOW_BUILD_TESTS=OFF -DBRENLOW_BUILD_EXAMPLES=OFF >/dev/null
fi
build=$(cd "$build" && pwd)
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
[[ $build_type == Release || $build_type == MinSizeRel ]] ||
  fail "$build is a '$build_type' build; the kit takes a Release or MinSizeRel DLL"
cmake --build "$build" --target brenlow_native_tools >/dev/null
dll=$build/src/brenlow_native_tools.dll
[[ -f $dll && -f $dll.a ]] || fail "$build built no src/brenlow_native_tools.dll and .dll.a: is it a Windows build?"

name=brenlow_native_tools-$version-windows-x64
zip=$build/$name.zip
rm -f "$zip"  # no kit of an earlier run is left when this one fails
stage=$build/windows-kit
rm -rf "$stage"
mkdir -p "$stage/$name/include" "$stage/$name/bin" "$stage/$name/lib"
kit=$stage/$name
cp "$root/include/brenlow_native_tools.h" "$kit/include/"
cp "$dll" "$kit/bin/"
cp "$dll.a" "$kit/lib/"
cp "$root/LICENSE" "$kit/"
cp "$root/data/ucd-13.0.0/LICENSE" "$kit/LICENSE-UNICODE"
cp "$root/data/ucd-13.0.0/LICENSE-JSON" "$kit/LICENSE-UNICODE-JSON"
sed "s/@VERSION@/$version/g" "$root/scripts/windows-kit/README.txt" >"$kit/README.txt"

# The names of the export table: the lines "[   N] NAME" after its heading.
exports=$("$objdump" -p "$dll" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
  sed -n 's/^[[:space:]]*\[ *[0-9]*\] \([A-Za-z_][A-Za-z0-9_]*\)$/\1/p')
[[ -n $exports ]] || fail "no exports read from $dll"
{
  echo "; brenlow_native_tools $version, Windows x64"
  echo "LIBRARY brenlow_native_tools.dll"
  echo "EXPORTS"
  sed 's/^/    /' <<<"$exports"
} >"$kit/lib/brenlow_native_tools.def"
if [[ $dlltool == *llvm-dlltool* ]]; then
  "$dlltool" -m i386:x86-64 -d "$kit/lib/brenlow_native_tools.def" -l "$kit/lib/brenlow_native_tools.lib"
else
  "$dlltool" --machine i386:x86-64 -d "$kit/lib/brenlow_native_tools.def" \
    -D brenlow_native_tools.dll -l "$kit/lib/brenlow_native_tools.lib"
fi

# The same bytes for the same files: entries sorted, one fixed time
# (SOURCE_DATE_EPOCH's, or 1980-01-01), files readable by all.
python3 - "$stage" "$name" "$zip" <<'PY'
import os, sys, time, zipfile
stage, name, out = sys.argv[1:]
epoch = int(os.environ.get("SOURCE_DATE_EPOCH", "315532800"))
stamp = time.gmtime(max(epoch, 315532800))[:6]
paths = []
for folder, dirs, files in os.walk(os.path.join(stage, name)):
    paths += [os.path.join(folder, f) for f in files]
with zipfile.ZipFile(out + ".part", "w", zipfile.ZIP_DEFLATED) as kit:
    for path in sorted(paths):
        entry = zipfile.ZipInfo(os.path.relpath(path, stage).replace(os.sep, "/"), stamp)
        entry.external_attr = 0o100644 << 16
        entry.compress_type = zipfile.ZIP_DEFLATED
        with open(path, "rb") as f:
            kit.writestr(entry, f.read())
os.replace(out + ".part", out)
PY
rm -rf "$stage"
echo "$shown/$name.zip"
