"""python -m brenlow_native_tools (brenlow-wrap) run as a process: the table
of cases all three programs of the name run (tests/cases/cli_cases.tsv,
through tests/cli/run_cases.py), its output errors and open input, and what
the table can't hold.

    build/venv/bin/python -m unittest discover -s tests/hosts/python -p "test_cli.py"
"""

from __future__ import annotations

import os
import shutil
import subprocess
import sys
import unittest
from pathlib import Path

import brenlow_native_tools as bnt

ROOT = Path(__file__).resolve().parents[3]
sys.path.insert(0, str(ROOT / "tests" / "cli"))
import run_cases  # noqa: E402

COMMAND = [sys.executable, "-m", "brenlow_native_tools"]
CASES = ROOT / "tests" / "cases" / "cli_cases.tsv"
FOX = b"The quick brown fox jumps over the lazy dog"
FOX_10 = b"The quick\nbrown fox\njumps\nover the\nlazy dog\n"


class CommandLine(unittest.TestCase):
    def test_cases(self):
        for number, fields in run_cases.read_cases(CASES):
            with self.subTest(fields[0], line=number, args=fields[1]):
                self.assertEqual(run_cases.run_case(COMMAND, fields, bnt.__version__), [])

    def test_output_errors(self):
        self.assertEqual(run_cases.output_error_problems(COMMAND), [])

    def test_lines_come_out_while_the_input_is_open(self):
        self.assertEqual(run_cases.open_input_problems(COMMAND), [])

    def test_a_long_line_across_reads(self):
        # Records longer than one read, and separators on both sides of a
        # read's end, give the lines of each record.
        text = ("word " * 40000 + "\n" + "日本語 " * 30000 + "\n") * 2
        want = b"".join(b"\n".join(bnt.wrap_bytes(record.encode(), 77)) + b"\n"
                        for record in text.split("\n")[:-1])
        result = subprocess.run([*COMMAND, "-w", "77"], input=text.encode(), capture_output=True,
                                timeout=60)
        self.assertEqual(result.stdout, want)

    @unittest.skipUnless(shutil.which("brenlow-wrap", path=os.path.dirname(sys.executable)),
                         "no brenlow-wrap script beside the interpreter")
    def test_the_script(self):
        script = shutil.which("brenlow-wrap", path=os.path.dirname(sys.executable))
        result = subprocess.run([script, "-bsw10"], input=FOX, capture_output=True, timeout=60)
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, FOX_10, b""))


if __name__ == "__main__":
    unittest.main()
