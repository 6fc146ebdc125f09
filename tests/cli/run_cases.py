"""Runs a brenlow-wrap program on each case of tests/cases/cli_cases.tsv (see
the comment at its top) and checks its standard output, standard error and
exit status; then the cases a table can't hold: a reader that closes the
pipe after one line, a closed standard output, a full disk, and lines
written while the input is still open. The C++ tool, the Python package's
and the npm package's are each run through it (the Python one from its own
tests, test_cli.py, with the functions here).

    run_cases.py [--stdout-always-open] [--skip NAME,...] CASES_FILE VERSION PROGRAM [ARGUMENT...]

--stdout-always-open: leave out the closed standard output, for Node.js,
which opens /dev/null there before the program starts. --skip: leave out
the cases named, each counted as skipped.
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
FIELDS = 7
FEWEST_CASES = 100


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


# What Wine writes when its own connection to its server breaks, which says
# nothing of the program it was running.
WINE_CLIENT_ERROR = b"wine client error:"


def run(command: list[str], stdin: bytes = b"", **options) -> subprocess.CompletedProcess:
    """The program's run, once more if Wine lost its server during it."""
    result = run_once(command, stdin, **options)
    if WINE_CLIENT_ERROR in result.stderr:
        result = run_once(command, stdin, **options)
    return result


def run_once(command: list[str], stdin: bytes = b"", **options) -> subprocess.CompletedProcess:
    """The program's run, its standard output and error caught in files
    rather than pipes: a process it leaves behind (Wine's server, started by
    the first program run under Wine) may hold them open after it ends."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        result = subprocess.run(command, input=stdin, stdout=options.pop("stdout", out), stderr=err,
                                env=ENV, timeout=60, **options)
        out.seek(0)
        err.seek(0)
        return subprocess.CompletedProcess(command, result.returncode, out.read(), err.read())


def read_cases(cases: Path) -> list[tuple[int, list[str]]]:
    """(line number, fields) of each case; stops the run on a malformed line."""
    found = []
    for number, line in enumerate(cases.read_text(encoding="utf-8").split("\n"), 1):
        if not line or line.startswith("#"):
            continue
        fields = line.split("\t")
        if len(fields) != FIELDS:
            sys.exit(f"{cases}:{number}: {len(fields)} fields, not {FIELDS}")
        found.append((number, fields))
    if len(found) < FEWEST_CASES:
        sys.exit(f"{cases}: only {len(found)} cases")
    return found


def run_case(command: list[str], fields: list[str], version: str) -> list[str]:
    """What is wrong with the program's run on one case: nothing when it passed."""
    name, args, files, stdin, stdout, stderr, status = fields
    with tempfile.TemporaryDirectory() as folder:
        for item in files.split("|") if files else []:
            file_name, _, content = item.partition("=")
            Path(folder, file_name).write_bytes(unescape(content))
        result = run([*command, *args.split()], unescape(stdin), cwd=folder)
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


def run_cases(command: list[str], cases: Path, version: str, skip: "set[str]" = frozenset()) -> int:
    failures = 0
    found = read_cases(cases)
    unknown = skip - {fields[0] for _, fields in found}
    if unknown:
        sys.exit(f"no such cases to skip: {', '.join(sorted(unknown))}")
    for number, fields in found:
        if fields[0] in skip:
            continue
        problems = run_case(command, fields, version)
        for problem in problems:
            print(f"FAIL {fields[0]} ({cases.name}:{number}): {problem}")
        failures += bool(problems)
    ran = len(found) - len(skip)
    skipped = f", {len(skip)} skipped" if skip else ""
    print(f"{ran - failures} passed, {failures} failed{skipped}")
    return failures


def output_error_problems(command: list[str], stdout_always_open: bool = False) -> list[str]:
    problems = []
    with tempfile.TemporaryDirectory() as folder:
        # Far more than a pipe and the program's buffer hold, so that the
        # reader is gone while the program still writes.
        big = Path(folder, "big.txt")
        big.write_bytes(b"".join(b"line %d of many\n" % i for i in range(400_000)))
        # Closed by the reader, as fold takes it: quietly, status 141 (by
        # SIGPIPE, or as the status); again with SIGPIPE ignored, so that
        # the write fails with EPIPE instead.
        for label, ignore in (("closed pipe", ""),
                              ("closed pipe, SIGPIPE ignored", "trap '' PIPE; ")):
            piped = run(["bash", "-c", ignore + 'set -o pipefail; "$@" "$0" | head -1', str(big),
                         *command])
            if piped.stdout != b"line 0 of many\n":
                problems.append(f"{label}: head printed {show(piped.stdout)}")
            if piped.returncode != 141:
                problems.append(f"{label}: exit status {piped.returncode}, wanted 141")
            if piped.stderr != b"":
                problems.append(f"{label}: standard error {show(piped.stderr)}, wanted nothing")

        if not stdout_always_open:
            closed = run(["bash", "-c", '"$@" "$0" >&-', str(big), *command])
            if (closed.returncode, closed.stderr) != (
                    1, b"brenlow-wrap: write error: Bad file descriptor\n"):
                problems.append(f"closed standard output: exit status {closed.returncode}, "
                                f"standard error {show(closed.stderr)}")

        if Path("/dev/full").exists():
            with open("/dev/full", "wb") as full:
                result = run([*command, str(big)], stdout=full)
            if (result.returncode, result.stderr) != (
                    1, b"brenlow-wrap: write error: No space left on device\n"):
                problems.append(f"full disk: exit status {result.returncode}, "
                                f"standard error {show(result.stderr)}")
    return problems


def open_input_problems(command: list[str]) -> list[str]:
    """The lines of what was read come out before the program waits for
    more, as a pipeline from a growing log needs them. The time limit only
    ends a test that would otherwise hang."""
    process = subprocess.Popen([*command, "-w", "5"], stdin=subprocess.PIPE,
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
    process.stdout.close()
    status = process.wait(timeout=60)
    problems = []
    if got != b"aa\nbb\ncc dd\n":
        problems.append(f"open input: before the input ended, standard output was {show(got)}")
    if rest != b"" or status != 0:
        problems.append(f"open input: then {show(rest)} and exit status {status}")
    return problems


def report(label: str, problems: list[str]) -> int:
    for problem in problems:
        print(f"FAIL {problem}")
    print(f"{label}:", "FAILED" if problems else "passed")
    return len(problems)


def main() -> int:
    args = sys.argv[1:]
    stdout_always_open = args[:1] == ["--stdout-always-open"]
    if stdout_always_open:
        args = args[1:]
    skip = set()
    if args[:1] == ["--skip"]:
        skip = set(args[1].split(","))
        args = args[2:]
    cases, version, *command = args
    # The cases run in folders of their own.
    command = [os.path.abspath(part) if os.path.exists(part) else part for part in command]
    failures = run_cases(command, Path(cases), version, skip)
    failures += report("output errors", output_error_problems(command, stdout_always_open))
    failures += report("open input", open_input_problems(command))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
