"""Builds the Python package with the native library inside it.

The library is built from the sources of the repository this folder belongs
to (two folders up) with CMake, in setuptools' build folder, and copied into
the package as ``libbrenlow_native_tools.so`` (``brenlow_native_tools.dll``
on Windows, ``libbrenlow_native_tools.dylib`` on macOS), where the binding
looks first. The package's ``__version__`` is the CMake project's version.

    python3 -m venv --system-site-packages build/venv
    build/venv/bin/pip install --no-build-isolation ./hosts/python

CMake and a C++ compiler must be on PATH. CMAKE_GENERATOR and
CMAKE_BUILD_PARALLEL_LEVEL are honoured as CMake itself honours them.
"""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import setup
from setuptools.command.build_py import build_py
from setuptools.dist import Distribution

PACKAGE = "brenlow_native_tools"
ROOT = Path(__file__).resolve().parent.parent.parent

if sys.platform == "win32":
    LIBRARY_FILE = PACKAGE + ".dll"
elif sys.platform == "darwin":
    LIBRARY_FILE = "lib" + PACKAGE + ".dylib"
else:
    LIBRARY_FILE = "lib" + PACKAGE + ".so"


def project_version() -> str:
    """The VERSION of project(brenlow_native_tools ...) in the top CMakeLists.txt."""
    top = ROOT / "CMakeLists.txt"
    text = top.read_text(encoding="utf-8") if top.is_file() else ""
    match = re.search(r"project\(\s*brenlow_native_tools\s+VERSION\s+([0-9]+(?:\.[0-9]+)*)", text)
    if not match:
        sys.exit(
            f"{top} is not the top of the brenlow_native_tools repository: build this "
            "package from a checkout of it (pip install ./hosts/python)"
        )
    return match[1]


def run(command: list) -> None:
    print("running", " ".join(str(part) for part in command), flush=True)
    subprocess.run([str(part) for part in command], check=True)


def build_native_library(build_dir: Path) -> Path:
    """Configures and builds the library in build_dir, installs it into a
    folder there and returns the library file (not a symbolic link)."""
    cmake = shutil.which("cmake")
    if cmake is None:
        sys.exit("building brenlow_native_tools needs CMake (3.25 or newer) on PATH")
    run([cmake, "-S", ROOT, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release",
         "-DBRENLOW_BUILD_TESTS=OFF", "-DBRENLOW_BUILD_EXAMPLES=OFF"])
    build = [cmake, "--build", build_dir, "--config", "Release", "--target", PACKAGE]
    if "CMAKE_BUILD_PARALLEL_LEVEL" not in os.environ:
        build += ["--parallel", str(min(os.cpu_count() or 1, 8))]
    run(build)
    staged = build_dir / "staged"
    shutil.rmtree(staged, ignore_errors=True)
    run([cmake, "--install", build_dir, "--config", "Release", "--prefix", staged])
    found = [path for path in staged.glob("*/" + LIBRARY_FILE) if path.exists()]
    if len(found) != 1:
        sys.exit(f"expected one {LIBRARY_FILE} in {staged}, found {found}")
    return found[0].resolve()


class BuildPyWithLibrary(build_py):
    """build_py, then the native library and _version.py into the package."""

    def run(self) -> None:
        super().run()
        build_temp = Path(self.get_finalized_command("build").build_temp)
        library = build_native_library(build_temp.resolve() / "cmake")
        package_dir = Path(self.build_lib) / PACKAGE
        package_dir.mkdir(parents=True, exist_ok=True)
        shutil.copy(library, package_dir / LIBRARY_FILE)
        (package_dir / "_version.py").write_text(
            f'__version__ = "{VERSION}"\n', encoding="utf-8")


class BinaryDistribution(Distribution):
    """A wheel for one platform: it holds that platform's native library."""

    def has_ext_modules(self) -> bool:
        return True


VERSION = project_version()
setup(version=VERSION, cmdclass={"build_py": BuildPyWithLibrary}, distclass=BinaryDistribution)
