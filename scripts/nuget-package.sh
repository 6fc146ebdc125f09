#!/usr/bin/env bash
# Makes the NuGet package of the C# binding and the native library:
#
#   bash scripts/nuget-package.sh [DEST]     (DEST defaults to build/nuget)
#
# leaves DEST/brenlow_native_tools.VERSION.nupkg (VERSION: project()'s in
# CMakeLists.txt), made from hosts/csharp/brenlow_native_tools.nuspec.in:
#   lib/net461/BrenlowNativeTools.dll, .xml    the binding, built by mcs -sdk:4.6.1
#   runtimes/win-x64/native/brenlow_native_tools.dll      (mingw-w64)
#   runtimes/linux-x64/native/libbrenlow_native_tools.so  (the host compiler)
#   runtimes/linux-arm64/native/libbrenlow_native_tools.so (g++-aarch64-linux-gnu)
#   build/brenlow_native_tools.targets         the library next to the program,
#                                              where runtimes/ is not used
#   LICENSE (MIT, the code), LICENSE-UNICODE and LICENSE-UNICODE-JSON (the data)
# The three libraries are release builds in DEST/win-x64, DEST/linux-x64 and
# DEST/linux-arm64, configured there the first time; BRENLOW_WINDOWS_DLL,
# BRENLOW_LINUX_LIBRARY and BRENLOW_LINUX_ARM64_LIBRARY name libraries
# already built to take instead. Needs cmake, a C++ compiler, mingw-w64,
# g++-aarch64-linux-gnu, Mono's mcs with the 4.6.1 reference assemblies
# (Debian: mono-devel) and python3.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dest=${1:-$root/build/nuget}
fail() {
  echo "nuget-package.sh: $*" >&2
  exit 1
}

id=brenlow_native_tools
version=$(sed -n 's/^project(brenlow_native_tools VERSION \([0-9][0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "no version found in project() of $root/CMakeLists.txt"
[[ -f $root/LICENSE ]] || fail "$root/LICENSE is missing: the package carries the project's licence"
command -v mcs >/dev/null || fail "mcs not found (Debian: mono-devel)"
[[ -d /usr/lib/mono/4.6.1-api ]] || fail "Mono's 4.6.1 reference assemblies are missing (Debian: mono-devel)"
command -v python3 >/dev/null || fail "python3 not found"
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
package=$dest/$id.$version.nupkg
rm -f "$dest/$id".*.nupkg  # no package of an earlier run is left when this one fails

# shellcheck source=native-library.sh
source "$root/scripts/native-library.sh"

win=${BRENLOW_WINDOWS_DLL:-}
linux=${BRENLOW_LINUX_LIBRARY:-}
arm64=${BRENLOW_LINUX_ARM64_LIBRARY:-}
[[ -n $win ]] || win=$(native_library win-x64 "$dest/win-x64")
[[ -n $linux ]] || linux=$(native_library linux-x64 "$dest/linux-x64")
[[ -n $arm64 ]] || arm64=$(native_library linux-arm64 "$dest/linux-arm64")
require_machine "$win" win-x64
require_machine "$linux" linux-x64
require_machine "$arm64" linux-arm64

stage=$dest/package
rm -rf "$stage"
mkdir -p "$stage/lib/net461" "$stage/build" "$stage/runtimes/win-x64/native" \
  "$stage/runtimes/linux-x64/native" "$stage/runtimes/linux-arm64/native"
# The assembly's version is the package's, and it names its framework as
# .NET's own compilers would.
cat >"$dest/AssemblyInfo.cs" <<CS
[assembly: System.Reflection.AssemblyVersion("$version.0")]
[assembly: System.Reflection.AssemblyFileVersion("$version.0")]
[assembly: System.Reflection.AssemblyInformationalVersion("$version")]
[assembly: System.Reflection.AssemblyProduct("brenlow_native_tools")]
[assembly: System.Runtime.Versioning.TargetFramework(".NETFramework,Version=v4.6.1",
                                                     FrameworkDisplayName = ".NET Framework 4.6.1")]
CS
# -sdk:4.6.1: the oldest of Mono's reference sets with Encoding.GetString(byte*, int).
mcs -nologo -warnaserror+ -warn:4 -nowarn:1591 -unsafe -optimize+ -sdk:4.6.1 -target:library \
  -out:"$stage/lib/net461/BrenlowNativeTools.dll" -doc:"$stage/lib/net461/BrenlowNativeTools.xml" \
  "$root/hosts/csharp/BrenlowNativeTools.cs" "$dest/AssemblyInfo.cs" || fail "compiling the binding failed"
cp "$win" "$stage/runtimes/win-x64/native/brenlow_native_tools.dll"
cp "$linux" "$stage/runtimes/linux-x64/native/libbrenlow_native_tools.so"
cp "$arm64" "$stage/runtimes/linux-arm64/native/libbrenlow_native_tools.so"
cp "$root/hosts/csharp/$id.targets" "$stage/build/$id.targets"
cp "$root/LICENSE" "$stage/LICENSE"
# The Unicode data's licence, and the notice of the JSON form it was read from.
for pair in LICENSE:LICENSE-UNICODE LICENSE-JSON:LICENSE-UNICODE-JSON; do
  source=$root/data/ucd-13.0.0/${pair%:*}
  [[ -f $source ]] || fail "$source is missing: the package carries the Unicode data's licences"
  cp "$source" "$stage/${pair#*:}"
done
sed "s/@VERSION@/$version/g" "$root/hosts/csharp/$id.nuspec.in" >"$dest/$id.nuspec"
python3 "$root/scripts/nuget/make_nupkg.py" "$stage" "$dest/$id.nuspec" "$package"
echo "$package"
