"""Checks that every place which states the release says project()'s version.

    check_versions.py SOURCE_DIR VERSION

VERSION is the VERSION of project() in the top CMakeLists.txt; everything
that cannot read it from there at build time must agree with it:

* the header's BRENLOW_NATIVE_TOOLS_VERSION_* macros;
* the npm package's package.json and package-lock.json;
* the Python package, whose version must stay dynamic (setup.py reads it
  from project());
* a NuGet .nuspec under hosts/csharp, when there is one: its <version>, or a
  placeholder that the packing script fills in;
* the newest release heading of CHANGELOG.md, `## [VERSION] - YYYY-MM-DD`;
* the versions that the documentation prints: file names of the packages,
  the kit and the library, `brenlow-wrap --version`, and the MAJOR.MINOR
  that find_package asks for (the CMake package accepts only its own minor
  version before 1.0.0).

Prints each problem and exits 1 if there is any.
"""

from __future__ import annotations

import json
import re
import sys
from pathlib import Path

RELEASE = r"[0-9]+\.[0-9]+\.[0-9]+"
# What the documentation prints with a version in it, and the part that
# must be the project's version (the whole of it, or MAJOR.MINOR).
DOC_PATTERNS = [
    (re.compile(rf"brenlow_native_tools-({RELEASE})"), "release"),
    (re.compile(rf"libbrenlow_native_tools\.so\.({RELEASE})"), "release"),
    (re.compile(rf"brenlow-wrap ({RELEASE})"), "release"),
    (re.compile(rf"brenlow_native_tools ({RELEASE}) or later"), "release"),
    (re.compile(r"find_package\(brenlow_native_tools ([0-9]+\.[0-9]+)\b"), "minor"),
]


def main() -> int:
    source, version = Path(sys.argv[1]), sys.argv[2]
    if not re.fullmatch(RELEASE, version):
        print(f"project()'s version {version!r} is not MAJOR.MINOR.PATCH")
        return 1
    major, minor, patch = version.split(".")
    problems: list[str] = []

    def want(what: str, found: str | None, expected: str) -> None:
        if found != expected:
            problems.append(f"{what} is {found!r}, not {expected!r}")

    header = (source / "include/brenlow_native_tools.h").read_text(encoding="utf-8")
    for name, expected in (("MAJOR", major), ("MINOR", minor), ("PATCH", patch),
                           ("STRING", f'"{version}"')):
        match = re.search(rf"^#define BRENLOW_NATIVE_TOOLS_VERSION_{name} (\S+)$", header, re.M)
        want(f"the header's BRENLOW_NATIVE_TOOLS_VERSION_{name}", match and match[1], expected)

    js = source / "hosts/js"
    want("hosts/js/package.json's version",
         json.loads((js / "package.json").read_text(encoding="utf-8")).get("version"), version)
    lock_file = js / "package-lock.json"
    if lock_file.is_file():
        lock = json.loads(lock_file.read_text(encoding="utf-8"))
        want("hosts/js/package-lock.json's version", lock.get("version"), version)
        want("hosts/js/package-lock.json's own package's version",
             lock.get("packages", {}).get("", {}).get("version"), version)

    pyproject = (source / "hosts/python/pyproject.toml").read_text(encoding="utf-8")
    if not re.search(r'^dynamic = \[[^]]*"version"', pyproject, re.M) or re.search(
            r"^version\s*=", pyproject, re.M):
        problems.append("hosts/python/pyproject.toml states a version instead of "
                        "taking project()'s (dynamic = [\"version\"])")

    for nuspec in sorted((source / "hosts/csharp").rglob("*.nuspec*")):
        match = re.search(r"<version>\s*([^<\s]*)\s*</version>", nuspec.read_text(encoding="utf-8"))
        found = match and match[1]
        # $version$ (nuget pack -Properties) or @...@ (configure_file, sed).
        if not (found and re.fullmatch(r"\$\w+\$|@\w+@", found)):
            want(f"{nuspec.relative_to(source)}'s <version>", found, version)

    changelog = (source / "CHANGELOG.md").read_text(encoding="utf-8")
    newest = re.search(rf"^## \[({RELEASE})\] - [0-9]{{4}}-[0-9]{{2}}-[0-9]{{2}}$", changelog, re.M)
    want("the newest release in CHANGELOG.md", newest and newest[1], version)

    pages = [source / "README.md", *sorted((source / "docs").glob("*.md")),
             *sorted((source / "hosts").glob("*/README.md")),
             *sorted((source / "tests/hosts").glob("consumer-*/CMakeLists.txt"))]
    for page in pages:
        for number, line in enumerate(page.read_text(encoding="utf-8").splitlines(), 1):
            for pattern, part in DOC_PATTERNS:
                for match in pattern.finditer(line):
                    expected = version if part == "release" else f"{major}.{minor}"
                    if match[1] != expected:
                        problems.append(f"{page.relative_to(source)}:{number}: {match[0]!r} "
                                        f"names {match[1]}, not {expected}")

    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} places disagree with project()'s version {version}")
        return 1
    print(f"every place checked says {version}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
