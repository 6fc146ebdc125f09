"""Runs the commands that README.md prints, as printed, in a fresh copy of the
repository, and checks what they print.

README.md marks its blocks with HTML comments, which do not show when it is
rendered; each stands on the line before the block's opening fence:

    <!-- test NAME... -->              the sh block that follows is run in the
                                       tests NAME...
    <!-- test NAME... gives PATH -->   ... and must print exactly the file PATH
    <!-- test NAME prints -->          the block that follows is what the last
                                       block run for NAME printed
    <!-- test NAME quotes PATH -->     the block that follows is the file PATH,
                                       exactly

    readme_commands.py --readme README.md --source TOP --work DIR --name NAME
        [--python3 PYTHON] [--env NAME=VALUE]...

The copy is made in DIR/tree from the files git knows in TOP (tracked, or new
and not ignored). Each block runs with bash -euo pipefail from the top of the
copy, as README.md says its commands do, with `python3` on PATH being
PYTHON. Afterwards the copy must hold no file that .gitignore does not
cover, and no changed file. CMAKE_BUILD_PARALLEL_LEVEL is 4 unless set.
"""

from __future__ import annotations

import argparse
import difflib
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

MARKER = re.compile(r"^<!-- test ([^>]+) -->$")
NAME = re.compile(r"^[a-z0-9-]+$")
FENCE = re.compile(r"^(```+)\s*(\S*)\s*$")
# Variables of the calling test that a new user would not have set.
CLEARED = ("BRENLOW_NATIVE_TOOLS_LIBRARY", "BRENLOW_CASES_FILE", "LD_LIBRARY_PATH", "NODE_PATH",
           "PYTHONPATH", "PYTHONHOME", "VIRTUAL_ENV", "PKG_CONFIG_PATH", "CMAKE_PREFIX_PATH")


class Block:
    def __init__(self, names, kind, argument, text, line):
        self.names, self.kind, self.argument, self.text, self.line = names, kind, argument, text, line


def read_blocks(readme: Path) -> list[Block]:
    lines = readme.read_text(encoding="utf-8").split("\n")
    blocks = []
    i = 0
    while i < len(lines):
        match = MARKER.match(lines[i].strip())
        if not match:
            if lines[i].startswith("<!-- test"):
                sys.exit(f"{readme}:{i + 1}: unreadable marker {lines[i]!r}")
            i += 1
            continue
        words = match[1].split()
        kind, argument = "run", None
        for keyword in ("prints", "quotes", "gives"):
            if keyword in words:
                at = words.index(keyword)
                kind, argument, words = keyword, words[at + 1:], words[:at]
                if len(argument) != (0 if keyword == "prints" else 1):
                    sys.exit(f"{readme}:{i + 1}: '{keyword}' takes {'no' if keyword == 'prints' else 'one'} path")
                argument = argument[0] if argument else None
        names = words
        if not names or not all(NAME.match(name) for name in names):
            sys.exit(f"{readme}:{i + 1}: unreadable test names in {lines[i]!r}")
        fence = FENCE.match(lines[i + 1]) if i + 1 < len(lines) else None
        if not fence:
            sys.exit(f"{readme}:{i + 2}: a marker must stand right before a code block")
        if kind in ("run", "gives") and fence[2] != "sh":
            sys.exit(f"{readme}:{i + 2}: a block to run must be a sh block")
        end = i + 2
        while end < len(lines) and lines[end] != fence[1]:
            end += 1
        if end == len(lines):
            sys.exit(f"{readme}:{i + 2}: the block never ends")
        text = "\n".join(lines[i + 2:end]) + "\n"
        blocks.append(Block(names, kind, argument, text, i + 3))
        i = end + 1
    return blocks


def copy_tree(source: Path, tree: Path) -> None:
    if tree.exists():
        shutil.rmtree(tree)
    listed = subprocess.run(
        ["git", "-C", str(source), "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
        check=True, capture_output=True).stdout
    for name in sorted(set(listed.decode().split("\0")) - {""}):
        origin = source / name
        if not origin.is_file():  # deleted in the working tree
            continue
        target = tree / name
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(origin, target)
    git(tree, "init", "-q")
    git(tree, "add", "-A")
    git(tree, "-c", "user.name=readme", "-c", "user.email=readme@localhost", "commit", "-q",
        "-m", "copy")


def git(tree: Path, *args: str) -> str:
    return subprocess.run(["git", "-C", str(tree), *args], check=True, capture_output=True,
                          text=True).stdout


def environment(work: Path, python3: str | None, extra: list[str]) -> dict[str, str]:
    env = {k: v for k, v in os.environ.items() if k not in CLEARED and not k.startswith("GIT_")}
    if python3:
        shims = work / "bin"
        shims.mkdir(parents=True, exist_ok=True)
        # A script rather than a link: a venv made by `python3 -m venv` must
        # point at the real interpreter.
        shim = shims / "python3"
        shim.write_text(f'#!/bin/sh\nexec "{python3}" "$@"\n')
        shim.chmod(0o755)
        env["PATH"] = f"{shims}{os.pathsep}{env.get('PATH', '')}"
    env.setdefault("CMAKE_BUILD_PARALLEL_LEVEL", "4")
    for item in extra:
        name, _, value = item.partition("=")
        env[name] = value
    return env


def print_diff(wanted: str, got: str, wanted_name: str, got_name: str) -> None:
    sys.stdout.writelines(difflib.unified_diff(
        wanted.splitlines(True), got.splitlines(True), wanted_name, got_name))


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--readme", type=Path, required=True)
    parser.add_argument("--source", type=Path, required=True)
    parser.add_argument("--work", type=Path, required=True)
    parser.add_argument("--name", required=True)
    parser.add_argument("--python3")
    parser.add_argument("--env", action="append", default=[])
    args = parser.parse_args()

    blocks = [b for b in read_blocks(args.readme) if args.name in b.names]
    if not any(b.kind in ("run", "gives") for b in blocks):
        sys.exit(f"{args.readme} has no block to run for '{args.name}'")
    work = args.work.resolve()
    tree = work / "tree"
    try:
        copy_tree(args.source.resolve(), tree)
    except subprocess.CalledProcessError as error:
        sys.exit(f"cannot copy {args.source} with git (it must be a git checkout): {error.stderr}")
    env = environment(work, args.python3, args.env)

    failures = 0
    last_output = None
    for block in blocks:
        where = f"{args.readme.name}:{block.line}"
        if block.kind == "quotes":
            quoted = (tree / block.argument).read_text(encoding="utf-8")
            if quoted != block.text:
                failures += 1
                print(f"FAIL {where}: the block is not {block.argument} as it is:")
                print_diff(block.text, quoted, args.readme.name, block.argument)
            continue
        if block.kind == "prints":
            if last_output is None:
                sys.exit(f"{where}: 'prints' follows no block that ran")
            if last_output != block.text:
                failures += 1
                print(f"FAIL {where}: the commands printed something else:")
                print_diff(block.text, last_output, args.readme.name, "printed")
            last_output = None
            continue
        print(f"--- {where}\n{block.text}", end="", flush=True)
        result = subprocess.run(["bash", "-euo", "pipefail", "-c", block.text], cwd=tree, env=env,
                                stdout=subprocess.PIPE, text=True, timeout=900)
        sys.stdout.write(result.stdout)
        if result.returncode != 0:
            print(f"FAIL {where}: exit status {result.returncode}")
            return 1
        last_output = result.stdout
        if block.kind == "gives":
            wanted = (tree / block.argument).read_text(encoding="utf-8")
            if wanted != result.stdout:
                failures += 1
                print(f"FAIL {where}: the commands did not print {block.argument}:")
                print_diff(wanted, result.stdout, block.argument, "printed")

    left = git(tree, "status", "--porcelain", "--untracked-files=all")
    if left:
        failures += 1
        print("FAIL: the commands left files that .gitignore does not cover, or changed files:\n"
              + left)
    print(f"{args.name}: {'FAILED' if failures else 'passed'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
