#!/usr/bin/env bash
# The NuGet package as a packages.config project on Mono takes it: installed
# by `nuget install packages.config` from a folder feed holding only the
# package, its files checked, then tests/hosts/csharp/nuget/Consumer.csproj
# built by xbuild (the binding from lib/net461, the native library put next
# to the program by the package's .targets) and the C# tests run on the
# shared case file, with no LD_LIBRARY_PATH. The .targets' choice of library
# is checked for each runtime the package carries, and for one it doesn't.
#
#   nuget_consumer.sh NUPKG VERSION SOURCE_DIR CASES_FILE WORK_DIR
set -euo pipefail
nupkg=$(realpath "$1") version=$2 source=$(realpath "$3") cases=$(realpath "$4") work=$(realpath -m "$5")
id=brenlow_native_tools
tests=$source/tests/hosts/csharp
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
[[ -f $nupkg ]] || fail "no package $nupkg"
[[ $(basename "$nupkg") == "$id.$version.nupkg" ]] || fail "$nupkg is not named $id.$version.nupkg"

rm -rf "$work"
mkdir -p "$work/feed" "$work/consumer"
cp "$nupkg" "$work/feed/"
cd "$work/consumer"
cp "$tests/nuget/Consumer.csproj" .
cat >packages.config <<XML
<?xml version="1.0" encoding="utf-8"?>
<packages>
  <package id="$id" version="$version" targetFramework="net461" />
</packages>
XML
# HOME too, so that NuGet's own settings and caches of this user stay out.
export HOME=$work/home
mkdir -p "$HOME"
nuget install packages.config -Source "$work/feed" -OutputDirectory packages -NonInteractive
installed=packages/$id.$version

# Its files, exactly; the licences as the repository has them.
expected=(
  LICENSE
  build/$id.targets
  lib/net461/BrenlowNativeTools.dll
  lib/net461/BrenlowNativeTools.xml
  runtimes/linux-arm64/native/libbrenlow_native_tools.so
  runtimes/linux-x64/native/libbrenlow_native_tools.so
  runtimes/win-x64/native/brenlow_native_tools.dll
)
declare -A data_licences=([LICENSE]=LICENSE-UNICODE [LICENSE-JSON]=LICENSE-UNICODE-JSON)
for name in "${!data_licences[@]}"; do
  expected+=("${data_licences[$name]}")
  cmp "$source/data/ucd-13.0.0/$name" "$installed/${data_licences[$name]}" ||
    fail "${data_licences[$name]} is not data/ucd-13.0.0/$name"
done
cmp "$source/LICENSE" "$installed/LICENSE"
diff <(printf '%s\n' "${expected[@]}" | sort) \
  <(cd "$installed" && find . -type f ! -name "$id.$version.nupkg" ! -name "$id.nuspec" |
    sed 's|^\./||' | sort) || fail "the package's files are not the ones expected (< expected, > found)"
# The manifest: this id and version, the MIT licence as a file of the package.
manifest=$(unzip -p "$installed/$id.$version.nupkg" "$id.nuspec")
grep -q "<id>$id</id>" <<<"$manifest" || fail "the manifest's id is not $id"
grep -q "<version>$version</version>" <<<"$manifest" || fail "the manifest's version is not $version"
grep -q '<license type="file">LICENSE</license>' <<<"$manifest" || fail "the manifest names no licence file"

# The binding's assembly: the package's version, for .NET Framework 4.6.1.
cat >AssemblyOf.cs <<'CS'
using System;
using System.Reflection;
using System.Runtime.Versioning;

static class AssemblyOf
{
    static void Main(string[] args)
    {
        Assembly assembly = Assembly.LoadFrom(args[0]);
        var framework = (TargetFrameworkAttribute)Attribute.GetCustomAttribute(assembly, typeof(TargetFrameworkAttribute));
        Console.WriteLine(assembly.GetName().Version + " " + (framework == null ? "(no framework)" : framework.FrameworkName));
    }
}
CS
mcs -nologo -out:AssemblyOf.exe AssemblyOf.cs
described=$(mono AssemblyOf.exe "$installed/lib/net461/BrenlowNativeTools.dll")
[[ $described == "$version.0 .NETFramework,Version=v4.6.1" ]] ||
  fail "the binding's assembly is $described, not $version.0 for .NETFramework,Version=v4.6.1"
echo "BrenlowNativeTools.dll: $described"

# The program, built as a packages.config project is, and the tests.
xbuild /nologo /verbosity:minimal /p:BrenlowVersion="$version" /p:TestsDir="$tests" Consumer.csproj
cmp bin/libbrenlow_native_tools.so "$installed/runtimes/linux-x64/native/libbrenlow_native_tools.so"
env -u LD_LIBRARY_PATH -u BRENLOW_NATIVE_TOOLS_LIBRARY mono bin/WrapTests.exe "$cases"

# Each runtime's library by BrenlowNativeToolsRuntime; one the package lacks
# stops the build with a message.
for pair in linux-arm64:libbrenlow_native_tools.so win-x64:brenlow_native_tools.dll; do
  runtime=${pair%%:*} file=${pair#*:}
  xbuild /nologo /verbosity:quiet /p:BrenlowVersion="$version" /p:TestsDir="$tests" \
    /p:OutputPath="out-$runtime/" /p:BrenlowNativeToolsRuntime="$runtime" Consumer.csproj
  cmp "out-$runtime/$file" "$installed/runtimes/$runtime/native/$file"
  echo "BrenlowNativeToolsRuntime=$runtime: $file from runtimes/$runtime/native"
done
if xbuild /nologo /verbosity:quiet /p:BrenlowVersion="$version" /p:TestsDir="$tests" \
  /p:OutputPath=out-osx-arm64/ /p:BrenlowNativeToolsRuntime=osx-arm64 Consumer.csproj >refused.log 2>&1; then
  fail "a build for osx-arm64, which the package lacks, succeeded"
fi
grep -q "brenlow_native_tools carries no native library for 'osx-arm64'" refused.log ||
  { cat refused.log; fail "the build for osx-arm64 failed without the package's message"; }
echo "BrenlowNativeToolsRuntime=osx-arm64: refused with the package's message"
