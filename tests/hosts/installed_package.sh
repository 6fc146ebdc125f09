#!/usr/bin/env bash
# Builds and runs consumers of the library: the example, whose output must
# match EXPECTED_OUTPUT, and the runner of the shared case file.
#   cmake, pkgconfig  install the library built in BUILD_DIR into a temporary
#                     prefix, move the installed tree somewhere else (nothing
#                     in it may depend on where it was installed) and build
#                     the consumers against it, through find_package or
#                     pkg-config;
#   cmake-static,     the same with the static library: the library is built
#   pkgconfig-static  with -DBUILD_SHARED_LIBS=OFF (BUILD_DIR is not used),
#                     installed and moved, and the consumers must link it into
#                     themselves, the C one with the C compiler alone, and be
#                     given BRENLOW_NATIVE_TOOLS_STATIC;
#   subdirectory      build the consumers with the repository added through
#                     add_subdirectory, which must bring the library only: no
#                     tests, no examples, and nothing in the project's install
#                     tree unless the project sets BRENLOW_INSTALL (BUILD_DIR
#                     is not used).
# Every installed tree holds the licences in share/doc/brenlow_native_tools.
# In every mode the C consumer is linked by the C compiler, also where C++ is
# enabled.
#   installed_package.sh MODE BUILD_DIR WORK_DIR EXPECTED_OUTPUT CASES_FILE CC CXX [GENERATOR]
set -euo pipefail
mode=$1 build=$2 work_parent=$3 expected=$4 cases=$5 cc=$6 cxx=$7 generator=${8:-}
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
mkdir -p "$work_parent"
work=$(mktemp -d "$work_parent/$mode.XXXXXX")
trap 'rm -rf "$work"' EXIT
flags="-Wall -Wextra -Werror -pedantic"

. "$(dirname "${BASH_SOURCE[0]}")/quiet.sh"

# The installed library: the file with the full version, the link named by
# its SONAME (libbrenlow_native_tools.so.MAJOR) and the plain name for the
# linker, both links relative.
check_installed_library() {
  local libdir=$1 real soname
  real=$(cd "$libdir" && ls libbrenlow_native_tools.so.*.*.*)
  [[ -f $libdir/$real && ! -L $libdir/$real && $real =~ ^libbrenlow_native_tools\.so\.([0-9]+)\.[0-9]+\.[0-9]+$ ]] || {
    echo "no versioned library file in $libdir: $(ls "$libdir")"
    return 1
  }
  soname=libbrenlow_native_tools.so.${BASH_REMATCH[1]}
  readelf -d "$libdir/$real" | grep -q "(SONAME).*\[$soname\]" || {
    echo "$real has not the SONAME $soname: $(readelf -d "$libdir/$real" | grep SONAME)"
    return 1
  }
  [[ $(readlink "$libdir/$soname") == "$real" && $(readlink "$libdir/libbrenlow_native_tools.so") == "$soname" ]] || {
    echo "the links in $libdir are not $soname -> $real and libbrenlow_native_tools.so -> $soname"
    ls -l "$libdir"
    return 1
  }
}

# The licences, as the repository has them: the code's, the Unicode data's and
# the notice of the data's JSON form.
check_installed_licences() {
  local doc=$1/share/doc/brenlow_native_tools shipped source
  for shipped in LICENSE:LICENSE LICENSE-UNICODE:data/ucd-13.0.0/LICENSE \
    LICENSE-UNICODE-JSON:data/ucd-13.0.0/LICENSE-JSON; do
    source=${shipped#*:} shipped=${shipped%%:*}
    cmp -s "$doc/$shipped" "$source_dir/$source" || {
      echo "$doc/$shipped is missing or not $source: $(ls "$doc" 2>&1)"
      return 1
    }
  done
}

# The static library alone, and nothing that needs a shared one.
check_installed_archive() {
  local prefix=$1 shared
  [[ -n $(find "$prefix" -name libbrenlow_native_tools.a) ]] || {
    echo "no libbrenlow_native_tools.a installed: $(find "$prefix" -type f)"
    return 1
  }
  shared=$(find "$prefix" -name 'libbrenlow_native_tools.so*')
  [[ -z $shared ]] || {
    echo "a static build installed $shared"
    return 1
  }
}

# The library in a program that links it statically: no shared library of
# it, and, in a C program (`c`), no C++ runtime.
check_statically_linked() {  # check_statically_linked PROGRAM c|c++
  local needed unwanted=brenlow
  [[ $2 == c ]] && unwanted='brenlow|stdc\+\+'
  needed=$(readelf -d "$1" | grep '(NEEDED)' || true)
  if grep -E "$unwanted" <<<"$needed"; then
    echo "$1 needs the libraries above"
    return 1
  fi
}

static=false
if [[ $mode == *-static ]]; then
  static=true
  mode=${mode%-static}
  build=$work/static-build
  quiet cmake -S "$source_dir" -B "$build" ${generator:+-G "$generator"} \
    -DBUILD_SHARED_LIBS=OFF -DBRENLOW_BUILD_TESTS=OFF -DBRENLOW_BUILD_EXAMPLES=OFF \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx"
  quiet cmake --build "$build"
fi

if [[ $mode != subdirectory ]]; then
  quiet cmake --install "$build" --prefix "$work/installed"
  mv "$work/installed" "$work/moved"
  prefix=$work/moved
  check_installed_licences "$prefix"
  if $static; then
    check_installed_archive "$prefix"
  else
    check_installed_library "$(dirname "$(find "$prefix" -name libbrenlow_native_tools.so)")"
  fi
fi

case $mode in
cmake)
  consume() {  # consume SOURCE_DIR BUILD_DIR [OPTION...]
    quiet cmake -S "$1" -B "$2" ${generator:+-G "$generator"} -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
      -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" "${@:3}"
    grep -q "^brenlow_native_tools_DIR:PATH=$prefix/" "$2/CMakeCache.txt" || {
      echo "the package was not found in $prefix: $(grep '^brenlow_native_tools_DIR' "$2/CMakeCache.txt")"
      return 1
    }
    quiet cmake --build "$2"
  }
  consume "$here/consumer-cmake" "$work/example"
  # A link by the C++ compiler fails: its launcher is `false`.
  consume "$here/consumer-cases" "$work/cases" -DCMAKE_CXX_LINKER_LAUNCHER=false
  if $static; then
    targets=$(find "$prefix" -name brenlow_native_tools-targets.cmake)
    grep -q 'INTERFACE_COMPILE_DEFINITIONS "BRENLOW_NATIVE_TOOLS_STATIC"' "$targets" || {
      echo "the static package's target does not define BRENLOW_NATIVE_TOOLS_STATIC"
      exit 1
    }
    check_statically_linked "$work/example/wrap_example" c++
    check_statically_linked "$work/cases/wrap_cases" c
  fi
  # Both run without LD_LIBRARY_PATH: CMake links the imported target with a
  # run path into the installed tree.
  bash "$here/run_and_compare.sh" "$expected" "$work/example/wrap_example"
  "$work/cases/wrap_cases" "$cases"
  ;;
pkgconfig)
  pc=$(find "$prefix" -name brenlow_native_tools.pc)
  pkg_config=${PKG_CONFIG:-pkg-config}
  export PKG_CONFIG_LIBDIR=${pc%/*}  # only the installed tree, not the system's
  "$pkg_config" --exists 'brenlow_native_tools >= 0.2' || {
    echo "pkg-config does not accept $pc"
    exit 1
  }
  libdir=$(cd "$("$pkg_config" --variable=libdir brenlow_native_tools)" && pwd -P)
  [[ $libdir == "$(cd "$prefix" && pwd -P)"/* ]] || {
    echo "libdir $libdir lies outside the installed tree $prefix"
    exit 1
  }
  if $static && [[ " $("$pkg_config" --cflags brenlow_native_tools) " != *" -DBRENLOW_NATIVE_TOOLS_STATIC "* ]]; then
    echo "pkg-config gives no -DBRENLOW_NATIVE_TOOLS_STATIC: $("$pkg_config" --cflags brenlow_native_tools)"
    exit 1
  fi
  # shellcheck disable=SC2046  # the flags are meant to split
  quiet "$cc" -std=c99 $flags "$here/consumer-pkgconfig/main.c" \
    $("$pkg_config" --cflags --libs brenlow_native_tools) -o "$work/wrap_example"
  # shellcheck disable=SC2046
  quiet "$cc" -std=c99 $flags "$here/consumer-cases/wrap_cases.c" \
    $("$pkg_config" --cflags --libs brenlow_native_tools) -o "$work/wrap_cases"
  if $static; then
    check_statically_linked "$work/wrap_example" c
    check_statically_linked "$work/wrap_cases" c
  else
    export LD_LIBRARY_PATH=$libdir
  fi
  bash "$here/run_and_compare.sh" "$expected" "$work/wrap_example"
  "$work/wrap_cases" "$cases"
  ;;
subdirectory)
  quiet cmake -S "$here/consumer-subdirectory" -B "$work/project" ${generator:+-G "$generator"} \
    -DCMAKE_BUILD_TYPE=Release -DBRENLOW_SOURCE_DIR="$source_dir" \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags"
  quiet cmake --build "$work/project"
  # Only the library: its tests (and the tools they look for) and examples
  # stay out of a project that adds it.
  tests=$(ctest --test-dir "$work/project" -N | tail -n 1)
  [[ $tests == "Total Tests: 0" ]] || {
    echo "the project has tests of the library: $tests"
    exit 1
  }
  if grep -E '^(GTest_DIR|BRENLOW_MCS|BRENLOW_WINE64)[:=]' "$work/project/CMakeCache.txt" ||
    [[ -n $(find "$work/project" -name wrap_text) ]]; then
    echo "the library's tests or examples were configured in the project"
    exit 1
  fi
  bash "$here/run_and_compare.sh" "$expected" "$work/project/wrap_example"
  "$work/project/wrap_cases" "$cases"
  # The project installs nothing of the library's by default (it has no
  # install rules of its own, so nothing at all), and all of it with
  # BRENLOW_INSTALL on.
  quiet cmake --install "$work/project" --prefix "$work/project-installed"
  installed=$(find "$work/project-installed" -type f 2>/dev/null || true)
  [[ -z $installed ]] || {
    echo "the project installed files of the library:" $installed
    exit 1
  }
  quiet cmake "$work/project" -DBRENLOW_INSTALL=ON
  quiet cmake --build "$work/project"
  quiet cmake --install "$work/project" --prefix "$work/project-installed"
  for file in include/brenlow_native_tools.h lib/pkgconfig/brenlow_native_tools.pc \
    lib/cmake/brenlow_native_tools/brenlow_native_tools-config.cmake lib/libbrenlow_native_tools.so; do
    [[ -e $work/project-installed/$file ]] || {
      echo "with BRENLOW_INSTALL=ON the project did not install $file:" \
        "$(cd "$work/project-installed" && find . -type f)"
      exit 1
    }
  done
  check_installed_licences "$work/project-installed"
  ;;
*)
  echo "unknown mode $mode" >&2
  exit 2
  ;;
esac
