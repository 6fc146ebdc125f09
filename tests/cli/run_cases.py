"""Runs brenlow-wrap on each case of a case file (see the comment at its top)
and checks its standard output, standard error and exit status; then the
cases a table can't hold: a reader that closes the pipe after one line, a
closed standard output, a full disk, and lines written while the input is
still open.

    run_cases.py PROGRAM CASES_FILE VERSION
"""

from __future__ import annotations

import os
import re
import select
import subprocess
import sys
import tempfile
from pathlib import Path

ESCAPE = re.compile(rb"\\(x[0-9A-Fa-f]{2}|.)")
SIMPLE = {b"n": b"\n", b"r": b"\r", b"t": b"\t", b"0": b"\0", b"\\": b"\\"}
# strerror() as the C locale words it.
ENV = {**os.environ, "LC_ALL": "C"}


def unescape(field: str) -> bytes:
    def one(match: re.Match) -> bytes:
        code = match[1]
        if code[:1] == b"x":
            return bytes([int(code[1:], 16)])
        if code not in SIMPLE:
            raise ValueError(f"unknown escape \\{code.decode()} in {field!r}")
        return SIMPLE[code]
    return ESCAPE.sub(one, field.encode())


def show(data: bytes) -> str:
    return repr(data)[2:-1]


def run_case(program: str, fields: list[str], version: str) -> list[str]:
    name, args, files, stdin, stdout, stderr, status = fields
    with tempfile.TemporaryDirectory() as folder:
        for item in files.split("|") if files else []:
            file_name, _, content = item.partition("=")
            Path(folder, file_name).write_bytes(unescape(content))
        result = subprocess.run([program, *args.split()], input=unescape(stdin), cwd=folder,
                                capture_output=True, env=ENV, timeout=60)
    problems = []
    if stdout.startswith("re:"):
        if not re.fullmatch(stdout[3:].encode(), result.stdout, re.DOTALL):
            problems.append(f"standard output {show(result.stdout)} does not match {stdout[3:]}")
    else:
        wanted = unescape(stdout.replace("@VERSION@", version))
        if result.stdout != wanted:
            problems.append(f"standard output {show(result.stdout)}, wanted {show(wanted)}")
    if not re.fullmatch(stderr.encode(), result.stderr):
        problems.append(f"standard error {show(result.stderr)} does not match {stderr!r}")
    if result.returncode != int(status):
        problems.append(f"exit status {result.returncode}, wanted {status}")
    return problems


def run_cases(program: str, cases: Path, version: str) -> int:
    failures = count = 0
    for number, line in enumerate(cases.read_text(encoding="utf-8").split("\n"), 1):
        if not line or line.startswith("#"):
            continue
        fields = line.split("\t")
        if len(fields) != 7:
            sys.exit(f"{cases}:{number}: {len(fields)} fields, not 7")
        count += 1
        problems = run_case(program, fields, version)
        for problem in problems:
            print(f"FAIL {fields[0]} ({cases.name}:{number}): {problem}")
        failures += bool(problems)
    print(f"{count - failures} of {count} cases passed")
    if count < 40:
        print(f"only {count} cases in {cases}")
        return 1
    return failures


def check(label: str, condition: bool, detail: str) -> int:
    if not condition:
        print(f"FAIL {label}: {detail}")
    return 0 if condition else 1


def run_output_errors(program: str) -> int:
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        # Far more than a pipe and the program's buffer hold, so that the
        # reader is gone while the program still writes.
        big = Path(folder, "big.txt")
        big.write_bytes(b"".join(b"line %d of many\n" % i for i in range(400_000)))
        piped = subprocess.run(
            ["bash", "-c", 'set -o pipefail; "$0" "$1" | head -1', program, str(big)],
            capture_output=True, env=ENV, timeout=60)
        failures += check("closed pipe", piped.stdout == b"line 0 of many\n",
                          f"head printed {show(piped.stdout)}")
        failures += check("closed pipe", piped.returncode == 1,
                          f"exit status {piped.returncode}, wanted 1")
        failures += check("closed pipe", piped.stderr == b"brenlow-wrap: write error: Broken pipe\n",
                          f"standard error {show(piped.stderr)}")

        closed = subprocess.run(["bash", "-c", '"$0" "$1" >&-', program, str(big)],
                                capture_output=True, env=ENV, timeout=60)
        failures += check("closed standard output",
                          closed.returncode == 1 and
                          closed.stderr == b"brenlow-wrap: write error: Bad file descriptor\n",
                          f"exit status {closed.returncode}, standard error {show(closed.stderr)}")

        if Path("/dev/full").exists():
            with open("/dev/full", "wb") as full:
                result = subprocess.run([program, str(big)], stdout=full, stderr=subprocess.PIPE,
                                        env=ENV, timeout=60)
            failures += check("full disk",
                              result.returncode == 1 and
                              result.stderr == b"brenlow-wrap: write error: No space left on device\n",
                              f"exit status {result.returncode}, standard error {show(result.stderr)}")
    print("output errors:", "FAILED" if failures else "passed")
    return failures


def run_open_input(program: str) -> int:
    """The lines of what was read come out before the program waits for
    more, as a pipeline from a growing log needs them. The time limit only
    ends a test that would otherwise hang."""
    process = subprocess.Popen([program, "-w", "5"], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, env=ENV)
    process.stdin.write(b"aa bb cc dd\n")
    process.stdin.flush()
    got = b""
    while len(got) < len(b"aa\nbb\ncc dd\n") and select.select([process.stdout], [], [], 30)[0]:
        chunk = os.read(process.stdout.fileno(), 100)
        if not chunk:
            break
        got += chunk
    process.stdin.close()
    rest = process.stdout.read()
    status = process.wait(timeout=60)
    failures = check("open input", got == b"aa\nbb\ncc dd\n",
                     f"before the input ended, standard output was {show(got)}")
    failures += check("open input", rest == b"" and status == 0,
                      f"then {show(rest)} and exit status {status}")
    print("open input:", "FAILED" if failures else "passed")
    return failures


def main() -> int:
    program, cases, version = sys.argv[1:]
    program = os.path.abspath(program)
    failures = run_cases(program, Path(cases), version)
    failures += run_output_errors(program)
    failures += run_open_input(program)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
