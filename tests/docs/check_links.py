"""Checks the relative links of the documentation: each must lead to a file
or folder of the repository, and each #anchor to a heading of the page it
names (GitHub's anchors: the heading in lower case, punctuation dropped,
spaces as hyphens, -1, -2... after repeats).

    check_links.py TOP FILE...      FILE: markdown files, paths from TOP

Links in code blocks and code spans are not links; links with a scheme
(https:, mailto:) are not checked.
"""

from __future__ import annotations

import re
import sys
from pathlib import Path

FENCE = re.compile(r"^\s*(```+|~~~+)")
CODE_SPAN = re.compile(r"(`+)(?:(?!\1).)+?\1")
INLINE_LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\]]*\])*\]\(\s*<?([^)\s>]*)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE = re.compile(r"^\s{0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s|$)")
HEADING = re.compile(r"^\s{0,3}(#{1,6})\s+(.*?)\s*#*\s*$")
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")


def prose_lines(path: Path):
    """The lines outside fenced code blocks, code spans blanked."""
    fence = None
    for number, line in enumerate(path.read_text(encoding="utf-8").split("\n"), 1):
        opening = FENCE.match(line)
        if fence:
            if opening and opening[1][0] == fence[0] and len(opening[1]) >= len(fence):
                fence = None
            continue
        if opening:
            fence = opening[1]
            continue
        yield number, CODE_SPAN.sub(lambda m: " " * len(m[0]), line)


def anchors(path: Path) -> set[str]:
    seen: dict[str, int] = {}
    for _, line in prose_lines(path):
        heading = HEADING.match(line)
        if not heading:
            continue
        text = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", heading[2])  # a link's text only
        slug = re.sub(r"[^\w\- ]", "", text.lower()).replace(" ", "-")
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        if count:
            seen[f"{slug}-{count}"] = 1
    return set(seen)


def main() -> int:
    top = Path(sys.argv[1]).resolve()
    problems, checked = [], 0
    for name in sys.argv[2:]:
        page = top / name
        if not page.is_file():
            problems.append(f"{name}: no such file")
            continue
        links_here = 0
        for number, line in prose_lines(page):
            targets = [m[1] for m in INLINE_LINK.finditer(line)]
            reference = REFERENCE.match(line)
            if reference:
                targets.append(reference[1])
            for target in targets:
                links_here += 1
                if not target or SCHEME.match(target):
                    if not target:
                        problems.append(f"{name}:{number}: empty link")
                    continue
                checked += 1
                file_part, _, fragment = target.partition("#")
                goal = (page.parent / file_part).resolve() if file_part else page
                where = f"{name}:{number}: {target}"
                if top not in goal.parents and goal != top:
                    problems.append(f"{where}: leads out of the repository")
                elif not goal.exists():
                    problems.append(f"{where}: {goal.relative_to(top)} does not exist")
                elif fragment:
                    if goal.suffix != ".md" or not goal.is_file():
                        problems.append(f"{where}: an anchor into a file that is not markdown")
                    elif fragment not in anchors(goal):
                        problems.append(f"{where}: no heading of {goal.relative_to(top)} has the anchor #{fragment}")
        if links_here == 0 and name == "README.md":
            problems.append(f"{name}: no links found (is the link reader broken?)")
    for problem in problems:
        print(problem, file=sys.stderr)
    print(f"{checked} relative links checked in {len(sys.argv) - 2} files, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
