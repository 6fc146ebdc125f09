"""The wheels of scripts/python-wheels.sh: exactly one for each platform, with
its tags in its name and in WHEEL, the native files built for its machine,
every file as RECORD says, the version, and the project's licence.

    check_wheels.py DIST VERSION SOURCE_DIR

Prints one line per wheel and a closing "N passed, N failed".
"""

import base64
import hashlib
import struct
import sys
import zipfile
from pathlib import Path

PACKAGE = "brenlow_native_tools"
# platform tag in the file name: (WHEEL's tags, {native file: machine})
EXPECTED = {
    "cp39-abi3-manylinux_2_17_x86_64.manylinux2014_x86_64": (
        ["cp39-abi3-manylinux_2_17_x86_64", "cp39-abi3-manylinux2014_x86_64"],
        {"_speedups.abi3.so": "x86-64", "_native/libbrenlow_native_tools.so": "x86-64"}),
    "cp39-abi3-manylinux_2_17_aarch64.manylinux2014_aarch64": (
        ["cp39-abi3-manylinux_2_17_aarch64", "cp39-abi3-manylinux2014_aarch64"],
        {"_speedups.abi3.so": "aarch64", "_native/libbrenlow_native_tools.so": "aarch64"}),
    "py3-none-win_amd64": (
        ["py3-none-win_amd64"],
        {"_native/brenlow_native_tools.dll": "pe-x86-64"}),
}
# The Unicode data's licences, each checked where a wheel carries it.
DATA_LICENCES = {"LICENSE-UNICODE": "LICENSE", "LICENSE-UNICODE-JSON": "LICENSE-JSON"}
NATIVE_SUFFIXES = (".so", ".dll", ".pyd", ".dylib")


def machine(data: bytes) -> str:
    if data[:4] == b"\x7fELF" and data[4] == 2:
        return {0x3E: "x86-64", 0xB7: "aarch64"}.get(struct.unpack_from("<H", data, 18)[0], "ELF")
    if data[:2] == b"MZ":
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] == b"PE\0\0":
            return "pe-x86-64" if struct.unpack_from("<H", data, pe + 4)[0] == 0x8664 else "PE"
    return "neither ELF nor PE"


def problems(wheel: zipfile.ZipFile, tags: list, natives: dict, version: str, source: Path) -> list:
    found = []
    info = f"{PACKAGE}-{version}.dist-info"
    names = set(wheel.namelist())
    metadata = wheel.read(f"{info}/WHEEL").decode()
    wheel_tags = [line[len("Tag: "):] for line in metadata.splitlines() if line.startswith("Tag: ")]
    if wheel_tags != tags:
        found.append(f"WHEEL's tags are {wheel_tags}, not {tags}")
    if "Root-Is-Purelib: false" not in metadata:
        found.append("WHEEL does not say Root-Is-Purelib: false")
    in_package = {name[len(PACKAGE) + 1:] for name in names if name.startswith(PACKAGE + "/")}
    native_files = {name for name in in_package if name.endswith(NATIVE_SUFFIXES)}
    if native_files != set(natives):
        found.append(f"its native files are {sorted(native_files)}, not {sorted(natives)}")
    for name, want in natives.items():
        if name in native_files and (got := machine(wheel.read(f"{PACKAGE}/{name}"))) != want:
            found.append(f"{name} is built for {got}, not {want}")
    version_file = wheel.read(f"{PACKAGE}/_version.py").decode() if "_version.py" in in_package else ""
    if f'__version__ = "{version}"' not in version_file:
        found.append(f"_version.py does not give {version}")
    record = wheel.read(f"{info}/RECORD").decode().splitlines()
    recorded = {}
    for line in record:
        name, digest, _size = line.rsplit(",", 2)
        recorded[name] = digest
    if set(recorded) != names:
        found.append(f"RECORD lists {sorted(set(recorded) ^ names)} wrongly")
    for name, digest in recorded.items():
        if name in names and digest:
            actual = base64.urlsafe_b64encode(hashlib.sha256(wheel.read(name)).digest()).rstrip(b"=")
            if digest != "sha256=" + actual.decode():
                found.append(f"{name} does not match its hash in RECORD")
    # Licence files lie in the dist-info folder, or in its licenses/ (PEP 639).
    licences = {}
    for name in names:
        folder, _, base = name.rpartition("/")
        if folder in (info, f"{info}/licenses"):
            licences[base] = name
    if "LICENSE" not in licences or wheel.read(licences["LICENSE"]) != (source / "LICENSE").read_bytes():
        found.append("the wheel does not carry the project's LICENSE")
    for name, data_name in DATA_LICENCES.items():
        if name in licences and \
                wheel.read(licences[name]) != (source / "data" / "ucd-13.0.0" / data_name).read_bytes():
            found.append(f"its {name} is not data/ucd-13.0.0/{data_name}")
    return found


def main() -> int:
    dist, version, source = Path(sys.argv[1]), sys.argv[2], Path(sys.argv[3])
    passed = failed = 0
    wheels = sorted(dist.glob("*.whl"))
    unexpected = [w.name for w in wheels
                  if not any(w.name == f"{PACKAGE}-{version}-{tag}.whl" for tag in EXPECTED)]
    if unexpected or len(wheels) != len(EXPECTED):
        print(f"FAIL: {dist} holds {[w.name for w in wheels]}, not one wheel for each of {list(EXPECTED)}")
        failed += 1
    for platform, (tags, natives) in EXPECTED.items():
        path = dist / f"{PACKAGE}-{version}-{platform}.whl"
        if not path.is_file():
            print(f"FAIL: no {path.name}")
            failed += 1
            continue
        with zipfile.ZipFile(path) as wheel:
            found = problems(wheel, tags, natives, version, source)
        for problem in found:
            print(f"FAIL: {path.name}: {problem}")
        print(f"{'FAIL' if found else 'ok'}: {path.name}")
        failed += bool(found)
        passed += not found
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
