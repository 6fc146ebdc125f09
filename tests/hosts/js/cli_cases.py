"""brenlow-wrap of the npm package through the C++ tool's table of cases
(tests/cli/cases.tsv) and its check that lines come out while the input is
still open, so that the two tools behave alike. The output errors are
checked in cli.test.js: all but a closed standard output, where Node.js
opens /dev/null before the program starts.

    cli_cases.py PROGRAM CASES_FILE VERSION
"""

from __future__ import annotations

import os
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "cli"))
import run_cases  # noqa: E402


def main() -> int:
    program, cases, version = sys.argv[1:]
    program = os.path.abspath(program)
    failures = run_cases.run_cases(program, Path(cases), version)
    failures += run_cases.run_open_input(program)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
