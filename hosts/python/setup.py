"""Builds the Python package with the native library inside it.

The library's sources are the repository this folder belongs to (two folders
up), or their copy under ``sources/`` in an sdist. CMake builds, in
setuptools' build folder (native/CMakeLists.txt):

* the extension module ``brenlow_native_tools._speedups`` (Linux; CPython's
  stable ABI of 3.9, so the wheel is tagged cp39-abi3 and serves every later
  CPython), which needs Python.h (Debian: python3-dev);
* the library, ``_native/libbrenlow_native_tools.so``, for the ctypes path.

    python3 -m venv --system-site-packages build/venv
    build/venv/bin/pip install --no-build-isolation ./hosts/python

CMake and a C++ compiler must be on PATH. CMAKE_GENERATOR and
CMAKE_BUILD_PARALLEL_LEVEL are honoured as CMake itself honours them.
Environment:

* BRENLOW_PYTHON_EXTENSION=0: no extension module (the ctypes path only);
* BRENLOW_PREBUILT_LIBRARY=FILE: take this library file instead of building
  one, with no extension module (the Windows wheel: the mingw-w64 DLL), and
  BRENLOW_WHEEL_PLATFORM=TAG (such as win_amd64) for the wheel's platform;
* BRENLOW_PYTHON_INCLUDE_DIR=DIR: the Python headers to build the extension
  module with, instead of this interpreter's: a cross build's (the aarch64
  wheel, with CMAKE_TOOLCHAIN_FILE and BRENLOW_WHEEL_PLATFORM=linux_aarch64;
  scripts/python-wheels.sh).
"""

import os
import re
import shutil
import subprocess
import sys
import sysconfig
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext
from setuptools.command.build_py import build_py
from setuptools.command.sdist import sdist
from setuptools.dist import Distribution

try:
    from setuptools.command.bdist_wheel import bdist_wheel  # setuptools 70.1 and later
except ImportError:
    from wheel.bdist_wheel import bdist_wheel

PACKAGE = "brenlow_native_tools"
HERE = Path(__file__).resolve().parent
# The sdist's copy of the library's sources, else the repository.
SOURCES = HERE / "sources" if (HERE / "sources" / "CMakeLists.txt").is_file() else HERE.parent.parent
# What of the repository the sdist carries: enough to build the library.
SDIST_SOURCES = ["CMakeLists.txt", "LICENSE", "include", "src"]

PREBUILT = os.environ.get("BRENLOW_PREBUILT_LIBRARY", "")
if PREBUILT:
    LIBRARY_FILE = os.path.basename(PREBUILT)
elif sys.platform == "win32":
    LIBRARY_FILE = PACKAGE + ".dll"
elif sys.platform == "darwin":
    LIBRARY_FILE = "lib" + PACKAGE + ".dylib"
else:
    LIBRARY_FILE = "lib" + PACKAGE + ".so"
WITH_EXTENSION = (not PREBUILT and sys.platform.startswith("linux")
                  and sys.implementation.name == "cpython"
                  and os.environ.get("BRENLOW_PYTHON_EXTENSION", "1") != "0")


def project_version() -> str:
    """The VERSION of project(brenlow_native_tools ...) in the top CMakeLists.txt."""
    top = SOURCES / "CMakeLists.txt"
    text = top.read_text(encoding="utf-8") if top.is_file() else ""
    match = re.search(r"project\(\s*brenlow_native_tools\s+VERSION\s+([0-9]+(?:\.[0-9]+)*)", text)
    if not match:
        sys.exit(
            f"{top} is not the top of the brenlow_native_tools sources: build this package "
            "from a checkout of the repository (pip install ./hosts/python) or from its sdist"
        )
    return match[1]


def run(command: list) -> None:
    print("running", " ".join(str(part) for part in command), flush=True)
    subprocess.run([str(part) for part in command], check=True)


def python_include() -> str:
    include = os.environ.get("BRENLOW_PYTHON_INCLUDE_DIR") or sysconfig.get_paths()["include"]
    if not os.path.isfile(os.path.join(include, "Python.h")):
        sys.exit(
            f"building the extension module of {PACKAGE} needs Python.h, which is not in "
            f"{include}: install the headers of {sys.executable} (Debian: python3-dev), or set "
            "BRENLOW_PYTHON_EXTENSION=0 to build the package without it (the ctypes path only)"
        )
    return include


def build_native(build_dir: Path) -> "tuple[Path, Path | None]":
    """Configures and builds native/CMakeLists.txt in build_dir; returns the
    library file (not a symbolic link) and the extension module (None when
    it is not built)."""
    cmake = shutil.which("cmake")
    if cmake is None:
        sys.exit(f"building {PACKAGE} needs CMake (3.13 or newer) on PATH")
    configure = [cmake, "-S", HERE / "native", "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release",
                 f"-DBRENLOW_SOURCE_DIR={SOURCES}",
                 f"-DBRENLOW_PYTHON_INCLUDE_DIR={python_include() if WITH_EXTENSION else ''}"]
    run(configure)
    targets = [PACKAGE] + (["_speedups"] if WITH_EXTENSION else [])
    build = [cmake, "--build", build_dir, "--config", "Release", "--target", *targets]
    if "CMAKE_BUILD_PARALLEL_LEVEL" not in os.environ:
        build += ["--parallel", str(min(os.cpu_count() or 1, 8))]
    run(build)
    found = [path for path in build_dir.glob("brenlow/src/**/" + LIBRARY_FILE) if path.exists()]
    if len(found) != 1:
        sys.exit(f"expected one {LIBRARY_FILE} under {build_dir}, found {found}")
    extension = build_dir / "_speedups.abi3.so" if WITH_EXTENSION else None
    return found[0].resolve(), extension


class BuildPy(build_py):
    """build_py, and _version.py with the project's version."""

    def run(self) -> None:
        super().run()
        write_version(Path(self.build_lib) / PACKAGE)


def write_version(package_dir: Path) -> None:
    package_dir.mkdir(parents=True, exist_ok=True)
    (package_dir / "_version.py").write_text(f'__version__ = "{VERSION}"\n', encoding="utf-8")


class BuildNative(build_ext):
    """The extension module and the library, built by CMake; the library goes
    into _native/ beside the module. In place (an editable install), both
    go into the source folder, with _version.py."""

    def build_extension(self, ext: Extension) -> None:
        module = Path(self.get_ext_fullpath(ext.name))
        library, extension = build_native(Path(self.build_temp).resolve() / "cmake")
        self.place(module.parent, library, extension and (extension, module))

    def build_extensions(self) -> None:
        if self.extensions:
            super().build_extensions()
            return
        # No extension module: the library alone (from CMake, or prebuilt).
        package_dir = Path(self.build_lib) / PACKAGE
        library = Path(PREBUILT) if PREBUILT else build_native(
            Path(self.build_temp).resolve() / "cmake")[0]
        self.place(package_dir, library, None)

    def run(self) -> None:
        # What an earlier build left in the build folder (pip builds in
        # place) must not go into this wheel: a Linux module in a Windows one.
        package_dir = Path(self.build_lib) / PACKAGE
        shutil.rmtree(package_dir / "_native", ignore_errors=True)
        for stale in package_dir.glob("_speedups*"):
            stale.unlink()
        # build_ext does nothing without extensions; the library is needed anyway.
        old_inplace, self.inplace = self.inplace, False
        if self.extensions:
            super().run()
        else:
            self.build_extensions()
        self.inplace = old_inplace
        if self.inplace:
            self.copy_extensions_to_source()

    @staticmethod
    def place(package_dir: Path, library: Path, extension) -> None:
        native = package_dir / "_native"
        native.mkdir(parents=True, exist_ok=True)
        shutil.copy(library, native / LIBRARY_FILE)
        if extension is not None:
            shutil.copy(*extension)

    def copy_extensions_to_source(self) -> None:
        if self.extensions:
            super().copy_extensions_to_source()
        source = Path(self.get_finalized_command("build_py").get_package_dir(PACKAGE))
        native = source / "_native"
        native.mkdir(exist_ok=True)
        shutil.copy(Path(self.build_lib) / PACKAGE / "_native" / LIBRARY_FILE, native)
        write_version(source)

    def get_outputs(self) -> list:
        return super().get_outputs() + [
            str(Path(self.build_lib) / PACKAGE / "_native" / LIBRARY_FILE)]


class Wheel(bdist_wheel):
    """One wheel for CPython 3.9 and later (cp39-abi3) with the extension
    module, py3-none without it; on Linux, the manylinux tag that the
    binaries' needs allow."""

    def finalize_options(self) -> None:
        platform = os.environ.get("BRENLOW_WHEEL_PLATFORM")
        if platform and not self.plat_name:
            self.plat_name = platform
        super().finalize_options()
        if WITH_EXTENSION:
            self.py_limited_api = "cp39"

    def get_tag(self):
        if not WITH_EXTENSION:
            self.root_is_pure = True  # for the tag only: py3-none-PLATFORM
            _, _, platform = super().get_tag()
            self.root_is_pure = False
            if platform == "any":
                platform = sysconfig.get_platform().replace("-", "_").replace(".", "_")
            return "py3", "none", platform
        python, abi, platform = super().get_tag()
        if platform.startswith("linux_"):
            binaries = list(Path(self.bdist_dir).rglob("*.so"))
            platform = manylinux_platform(platform[len("linux_"):], binaries) or platform
        return python, abi, platform


def manylinux_platform(arch: str, binaries: list) -> "str | None":
    """manylinux_2_N_ARCH, N the newest glibc symbol version the binaries
    need (17 at least), when they need only libc and objdump can tell; else
    None (the plain linux_ARCH tag stays)."""
    objdump = shutil.which("objdump")
    if objdump is None or not binaries:
        return None
    newest = 17
    for binary in binaries:
        result = subprocess.run([objdump, "-p", "-T", str(binary)], capture_output=True,
                                text=True)
        if result.returncode != 0:
            return None
        needed = set(re.findall(r"^\s*NEEDED\s+(\S+)", result.stdout, re.M))
        if not needed <= {"libc.so.6", "libm.so.6", "libpthread.so.0", "libdl.so.2"}:
            return None
        for minor in re.findall(r"GLIBC_2\.([0-9]+)", result.stdout):
            newest = max(newest, int(minor))
    tag = f"manylinux_2_{newest}_{arch}"
    return f"{tag}.manylinux2014_{arch}" if newest == 17 else tag


class Sdist(sdist):
    """The sdist, with the library's sources under sources/."""

    def make_release_tree(self, base_dir, files) -> None:
        super().make_release_tree(base_dir, files)
        target = Path(base_dir) / "sources"
        for name in SDIST_SOURCES:
            source = SOURCES / name
            if source.is_dir():
                shutil.copytree(source, target / name, ignore=shutil.ignore_patterns("__pycache__"))
            elif source.is_file():
                target.mkdir(parents=True, exist_ok=True)
                shutil.copy(source, target / name)


class BinaryDistribution(Distribution):
    """A wheel for one platform: it holds a native library even without the
    extension module."""

    def has_ext_modules(self) -> bool:
        return True


VERSION = project_version()
setup(
    version=VERSION,
    cmdclass={"build_py": BuildPy, "build_ext": BuildNative, "bdist_wheel": Wheel,
              "sdist": Sdist},
    ext_modules=[Extension(PACKAGE + "._speedups", sources=[], py_limited_api=True)]
    if WITH_EXTENSION else [],
    distclass=BinaryDistribution,
)
