#!/usr/bin/env bash
# Builds consumer-standards/main.c with each C standard (C89 to C23) and, as
# C++, with each C++ standard (C++98 to C++23), under -Wall -Wextra -pedantic
# -Werror, with every compiler pair given. Each program is linked against the
# library in LIBRARY_DIR and run: it must wrap right and print the version
# VERSION (project()'s in CMakeLists.txt) from the header's macros. A pair
# given after --compile-only (mingw-w64's, for the header's dllimport side)
# only compiles; a clang pair after --msvc-syntax-only is run with
# --target=x86_64-pc-windows-msvc, where clang defines _MSC_VER, and only
# checks the program's syntax, without its C library (no Windows SDK here).
# The README's C89 program (consumer-readme/main.c) is built and run with
# each C standard of the first pairs too, and must print its three lines.
#   header_standards.sh LIBRARY_DIR VERSION WORK_DIR CC CXX [CC CXX]...
#     [--compile-only CC CXX]... [--msvc-syntax-only CLANG CLANGXX]...
set -euo pipefail
library_dir=$1 version=$2 work_parent=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
source=$here/consumer-standards/main.c
readme_program=$here/consumer-readme/main.c
mkdir -p "$work_parent"
work=$(mktemp -d "$work_parent/standards.XXXXXX")
trap 'rm -rf "$work"' EXIT

IFS=. read -r major minor patch <<<"$version"
expected="$major.$minor.$patch $version $((major * 10000 + minor * 100 + patch))"
c_standards=(c89 c99 c11 c17 c2x)
cxx_standards=(c++98 c++03 c++11 c++14 c++17 c++20 c++2b)
flags=(-Wall -Wextra -pedantic -Werror -I"$source_dir/include")
built=0 failed=()

# try run|compile|msvc-syntax COMPILER STANDARD LANGUAGE
try() {
  local action=$1 compiler=$2 standard=$3 language=$4 name out log
  name="$(basename "$compiler") -std=$standard"
  out=$work/$built
  built=$((built + 1))
  if [[ $action == msvc-syntax ]]; then
    name="$name --target=x86_64-pc-windows-msvc"
    log=$("$compiler" --target=x86_64-pc-windows-msvc -x "$language" -std="$standard" "${flags[@]}" \
      -DCONSUMER_WITHOUT_LIBC -fsyntax-only "$source" 2>&1) || failed+=("$name: $log")
    return 0
  fi
  if [[ $action == compile ]]; then
    log=$("$compiler" -x "$language" -std="$standard" "${flags[@]}" -c "$source" -o "$out.o" 2>&1) ||
      { failed+=("$name: $log"); return 0; }
    return 0
  fi
  log=$("$compiler" -x "$language" -std="$standard" "${flags[@]}" "$source" -x none \
    -L"$library_dir" -Wl,-rpath,"$library_dir" -lbrenlow_native_tools -o "$out" 2>&1) ||
    { failed+=("$name: $log"); return 0; }
  log=$("$out" 2>&1) || { failed+=("$name: the program failed: $log"); return 0; }
  [[ $log == "$expected" ]] || failed+=("$name: printed '$log', not '$expected'")
  [[ $language == c ]] || return 0
  name="$name, the README's program"
  log=$("$compiler" -std="$standard" "${flags[@]}" "$readme_program" -L"$library_dir" \
    -Wl,-rpath,"$library_dir" -lbrenlow_native_tools -o "$out.readme" 2>&1) ||
    { failed+=("$name: $log"); return 0; }
  log=$("$out.readme" 2>&1) || { failed+=("$name: the program failed: $log"); return 0; }
  [[ $log == $'aa\nbb\ncc dd' ]] || failed+=("$name: printed '$log'")
}

action=run
while (($#)); do
  if [[ $1 == --compile-only || $1 == --msvc-syntax-only ]]; then
    action=compile
    [[ $1 == --msvc-syntax-only ]] && action=msvc-syntax
    shift
    continue
  fi
  cc=$1 cxx=$2
  shift 2
  for standard in "${c_standards[@]}"; do try $action "$cc" "$standard" c; done
  for standard in "${cxx_standards[@]}"; do try $action "$cxx" "$standard" c++; done
done

((built > 0)) || { echo "no compilers given" >&2; exit 2; }
if ((${#failed[@]})); then
  printf '%s\n' "${failed[@]}"
  echo "${#failed[@]} of $built builds failed"
  exit 1
fi
echo "all $built builds are clean, and each program printed '$expected'"
