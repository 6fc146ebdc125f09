# Shared by the packaging scripts (nuget-package.sh, python-wheels.sh), which
# source it after defining fail(): the library for each platform a package
# carries, and a check of what a library file was built for.

# native_library RUNTIME DIR: builds the library for RUNTIME (win-x64,
# linux-x64 or linux-arm64) as a release build in DIR, configured there the
# first time, and prints its path.
native_library() {
  local runtime=$1 dir=$2 file=libbrenlow_native_tools.so toolchain=""
  local top
  top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  case $runtime in
    win-x64) file=brenlow_native_tools.dll toolchain=mingw-w64-x86_64.cmake ;;
    linux-x64) ;;
    linux-arm64) toolchain=aarch64-linux-gnu.cmake ;;
    *) fail "no library for '$runtime'" ;;
  esac
  local options=(-DCMAKE_BUILD_TYPE=Release -DBRENLOW_BUILD_TESTS=OFF -DBRENLOW_BUILD_EXAMPLES=OFF)
  [[ -n $toolchain ]] && options+=(-DCMAKE_TOOLCHAIN_FILE="$top/cmake/$toolchain")
  if [[ ! -f $dir/CMakeCache.txt ]]; then
    local generator=()
    command -v ninja >/dev/null && generator=(-G Ninja)
    cmake -S "$top" -B "$dir" "${generator[@]}" "${options[@]}" >/dev/null ||
      fail "configuring the $runtime library in $dir failed"
  fi
  echo "building the $runtime library in $dir" >&2
  cmake --build "$dir" --target brenlow_native_tools >/dev/null || fail "building the $runtime library failed"
  echo "$dir/src/$file"
}

# require_machine FILE RUNTIME: stops unless FILE is a library for RUNTIME
# (an x86-64 PE, an x86-64 or an aarch64 ELF file).
require_machine() {
  local file=$1 runtime=$2 want got
  case $runtime in
    win-x64) want=pe-x86-64 ;;
    linux-x64) want=x86-64 ;;
    linux-arm64) want=aarch64 ;;
  esac
  [[ -f $file ]] || fail "$file does not exist"
  got=$(python3 - "$file" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read(4096)
kind = "neither ELF nor PE"
if data[:4] == b"\x7fELF" and data[4] == 2:
    kind = {0x3E: "x86-64", 0xB7: "aarch64"}.get(struct.unpack_from("<H", data, 18)[0], "ELF")
elif data[:2] == b"MZ" and len(data) >= 0x40:
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] == b"PE\0\0":
        kind = "pe-x86-64" if struct.unpack_from("<H", data, pe + 4)[0] == 0x8664 else "PE"
print(kind)
PY
  )
  [[ $got == "$want" ]] || fail "$file is $got, not a library for $runtime"
}
