"""The package's build backend: setuptools', once it is clear that what it
needs is there. Without this, a Python that lacks the wheel package (pyenv's,
say) fails deep inside setuptools with "invalid command 'bdist_wheel'", and
one without setuptools with a bare ImportError."""

import importlib.util
import sys

SETUPTOOLS_AT_LEAST = (61,)


def _fail(missing: str) -> None:
    sys.exit(
        f"building brenlow_native_tools needs {missing}, which {sys.executable} lacks. "
        "Install what is missing into that Python (Debian's python3 has them as python3-setuptools and "
        "python3-wheel; elsewhere: python -m pip install setuptools wheel), or let pip fetch "
        "the build requirements from a package index by leaving out --no-build-isolation."
    )


def _backend(for_wheel: bool):
    try:
        import setuptools
    except ImportError:
        _fail("setuptools (61 or newer)" + (" and wheel" if for_wheel else ""))
    version = tuple(int(part) for part in setuptools.__version__.split(".")[:2]
                    if part.isdigit())
    if version < SETUPTOOLS_AT_LEAST:
        _fail(f"setuptools 61 or newer (it has {setuptools.__version__})")
    # setuptools builds wheels itself from 70.1 on, with the wheel package before.
    if (for_wheel and importlib.util.find_spec("wheel") is None
            and version < (70, 1)):
        _fail("the wheel package")
    from setuptools import build_meta
    return build_meta


def get_requires_for_build_wheel(config_settings=None):
    return _backend(True).get_requires_for_build_wheel(config_settings)


def get_requires_for_build_editable(config_settings=None):
    return _backend(True).get_requires_for_build_editable(config_settings)


def get_requires_for_build_sdist(config_settings=None):
    return _backend(False).get_requires_for_build_sdist(config_settings)


def prepare_metadata_for_build_wheel(metadata_directory, config_settings=None):
    return _backend(True).prepare_metadata_for_build_wheel(metadata_directory, config_settings)


def prepare_metadata_for_build_editable(metadata_directory, config_settings=None):
    return _backend(True).prepare_metadata_for_build_editable(metadata_directory,
                                                              config_settings)


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    return _backend(True).build_wheel(wheel_directory, config_settings, metadata_directory)


def build_editable(wheel_directory, config_settings=None, metadata_directory=None):
    return _backend(True).build_editable(wheel_directory, config_settings, metadata_directory)


def build_sdist(sdist_directory, config_settings=None):
    return _backend(False).build_sdist(sdist_directory, config_settings)
