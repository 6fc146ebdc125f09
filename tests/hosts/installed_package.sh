#!/usr/bin/env bash
# Installs the built library into a temporary prefix, moves the installed tree
# somewhere else (nothing in it may depend on where it was installed), then
# builds and runs consumers against it: the example, whose output must match
# EXPECTED_OUTPUT, and the runner of the shared case file.
#   installed_package.sh cmake|pkgconfig BUILD_DIR WORK_DIR EXPECTED_OUTPUT CASES_FILE CC CXX [GENERATOR]
set -euo pipefail
mode=$1 build=$2 work_parent=$3 expected=$4 cases=$5 cc=$6 cxx=$7 generator=${8:-}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work_parent"
work=$(mktemp -d "$work_parent/$mode.XXXXXX")
trap 'rm -rf "$work"' EXIT
flags="-Wall -Wextra -Werror -pedantic"

quiet() {  # runs a command, showing its output only when it fails
  local log
  log=$("$@" 2>&1) || {
    printf '%s\n' "$log"
    echo "failed: $*" >&2
    return 1
  }
}

quiet cmake --install "$build" --prefix "$work/installed"
mv "$work/installed" "$work/moved"
prefix=$work/moved

case $mode in
cmake)
  consume() {  # consume SOURCE_DIR BUILD_DIR
    quiet cmake -S "$1" -B "$2" ${generator:+-G "$generator"} -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
      -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags"
    grep -q "^brenlow_native_tools_DIR:PATH=$prefix/" "$2/CMakeCache.txt" || {
      echo "the package was not found in $prefix: $(grep '^brenlow_native_tools_DIR' "$2/CMakeCache.txt")"
      return 1
    }
    quiet cmake --build "$2"
  }
  consume "$here/consumer-cmake" "$work/example"
  consume "$here/consumer-cases" "$work/cases"
  # Both run without LD_LIBRARY_PATH: CMake links the imported target with a
  # run path into the installed tree.
  bash "$here/run_and_compare.sh" "$expected" "$work/example/wrap_example"
  "$work/cases/wrap_cases" "$cases"
  ;;
pkgconfig)
  pc=$(find "$prefix" -name brenlow_native_tools.pc)
  pkg_config=${PKG_CONFIG:-pkg-config}
  export PKG_CONFIG_LIBDIR=${pc%/*}  # only the installed tree, not the system's
  "$pkg_config" --exists 'brenlow_native_tools >= 0.1' || {
    echo "pkg-config does not accept $pc"
    exit 1
  }
  libdir=$(cd "$("$pkg_config" --variable=libdir brenlow_native_tools)" && pwd -P)
  [[ $libdir == "$(cd "$prefix" && pwd -P)"/* ]] || {
    echo "libdir $libdir lies outside the installed tree $prefix"
    exit 1
  }
  # shellcheck disable=SC2046  # the flags are meant to split
  quiet "$cc" -std=c99 $flags "$here/consumer-pkgconfig/main.c" \
    $("$pkg_config" --cflags --libs brenlow_native_tools) -o "$work/wrap_example"
  # shellcheck disable=SC2046
  quiet "$cc" -std=c99 $flags "$here/consumer-cases/wrap_cases.c" \
    $("$pkg_config" --cflags --libs brenlow_native_tools) -o "$work/wrap_cases"
  export LD_LIBRARY_PATH=$libdir
  bash "$here/run_and_compare.sh" "$expected" "$work/wrap_example"
  "$work/wrap_cases" "$cases"
  ;;
*)
  echo "unknown mode $mode" >&2
  exit 2
  ;;
esac
