#!/usr/bin/env python3
"""Makes the benchmark's texts: at least 1 MiB each, none a small text repeated.

    python3 bench/make_texts.py --out DIR [--bytes N] [--seed S]

Writes DIR/<name>.txt for every text and DIR/texts.tsv (name, bytes, the
share of the text that is its first occurrence, what it was made from), in
table order. Everything is read from files and programs that the packages of
scripts/packages.txt install, and every choice is made by a random generator
with a fixed seed, so the same machine makes the same texts byte for byte.

- One text per language of bench/corpus/ (and `mixed`, one message of each
  language in turn): every distinct translated message of every catalog that
  Debian installs for that locale under /usr/share/locale, one message a
  line, in a shuffled order. English takes the catalogs' English originals.
  Where a language has less than the size in distinct messages, the text
  goes on with the same messages in another shuffled order, and so on: the
  `first` column of texts.tsv says how much of the text is seen only once.
- A few kinds of text that are not messages: `help`, programs' --help output
  (aligned columns, indented continuation lines); `manual`, manual pages
  formatted by man at 100 columns (indented and justified); `code_cpp`, the
  C++ standard library's headers (indentation by tabs and spaces); and
  `code_python`, Python's standard library (indentation by spaces).
"""
import argparse
import glob
import gzip
import os
import random
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus"))
from make_corpus import MIN_MESSAGE_BYTES, messages, read_mo  # noqa: E402

MIB = 1024 * 1024
# Output name -> locale, in table order.
LANGUAGES = {
    "english": None,
    "japanese": "ja",
    "chinese": "zh_CN",
    "korean": "ko",
    "thai": "th",
    "arabic": "ar",
    "russian": "ru",
    "hindi": "hi",
    "german": "de",
    "greek": "el",
    "hebrew": "he",
    "vietnamese": "vi",
}
MIXED = "mixed"
# Programs whose --help output makes the `help` text, in this order; those
# that are missing are left out (and named on stderr).
HELP_COMMANDS = [
    ["gcc", "-v", "--help"], ["g++", "--help=c++"], ["clang", "--help-hidden"], ["opt-14", "--help"],
    ["llc-14", "--help"], ["ld", "--help"], ["ld.lld-14", "--help"], ["objdump", "--help"],
    ["readelf", "--help"], ["node", "--help"], ["valgrind", "--help"], ["valgrind", "--help-debug"],
    ["tar", "--help"], ["git", "help", "-a"], ["cmake", "--help"], ["ctest", "--help"],
    ["python3", "-h"], ["dpkg", "--help"], ["diff", "--help"], ["grep", "--help"], ["sed", "--help"],
    ["find", "--help"], ["x86_64-w64-mingw32-gcc", "--help=target"],
    ["aarch64-linux-gnu-gcc", "--help=target"], ["curl", "--help", "all"], ["wget", "--help"],
    ["llvm-objdump-14", "--help"], ["llvm-readobj-14", "--help"], ["qemu-aarch64", "-h"],
    ["mcs", "--help"], ["perl", "-h"], ["apt-get", "--help"], ["gzip", "--help"], ["xz", "--help"],
] + [[name, "--help"] for name in (
    "ls", "cp", "mv", "rm", "ln", "mkdir", "chmod", "chown", "date", "df", "du", "sort", "uniq", "cut",
    "head", "tail", "wc", "tr", "od", "pr", "fmt", "fold", "split", "csplit", "stat", "touch", "install",
    "dd", "env", "stty", "nl", "join", "paste", "comm", "cat", "tee", "printf", "numfmt", "timeout",
    "sha256sum", "base64", "shred", "truncate", "realpath", "readlink", "basename", "dirname", "seq",
    "ptx", "expand", "unexpand", "factor", "nproc", "id", "who", "users", "hostid", "chroot")]
# Manual pages formatted for the `manual` text: section 1 pages, smallest
# first, so that one very long page does not make the whole text.
MANUAL_PAGES = ["ls", "cp", "sort", "od", "gzip", "tar", "grep", "sed", "find", "diff", "make", "git",
                "ld", "perl", "readelf", "objdump", "man", "less", "ssh", "xz", "strace", "ps",
                "dpkg", "dpkg-source", "apt-get", "python3", "node", "ctest", "valgrind", "mono",
                "wget", "systemctl", "top", "git-log", "git-rebase", "gpg", "curl", "git-config",
                "bash", "cmake-commands"]


def take(pool, size, seed):
    """Messages of `pool`, shuffled, joined one a line, until `size` bytes:
    each message once, then (if the pool is smaller) again in another
    order. Returns the text and how many of its bytes are first occurrences."""
    rng = random.Random(seed)
    lines, total, first = [], 0, 0
    round_index = 0
    while total < size:
        order = list(pool)
        rng.shuffle(order)
        for line in order:
            lines.append(line)
            total += len(line) + 1
            if round_index == 0:
                first += len(line) + 1
            if total >= size:
                break
        round_index += 1
    return b"\n".join(lines) + b"\n", first


def catalogs(locale_dir, locale):
    return sorted(glob.glob(os.path.join(locale_dir, locale, "LC_MESSAGES", "*.mo")))


def distinct(texts):
    seen, out = set(), []
    for text in texts:
        data = text.encode("utf-8") if isinstance(text, str) else text
        if data not in seen:
            seen.add(data)
            out.append(data)
    return out


def translated(locale_dir, locale):
    """Every distinct translated message of the locale's catalogs, in file order."""
    def each():
        for path in catalogs(locale_dir, locale):
            try:
                yield from messages(path, keep_untranslated=False)
            except (ValueError, LookupError) as error:
                print(f"skipped {path}: {error}", file=sys.stderr)
    return distinct(each())


def originals(locale_dir):
    """Every distinct English original (msgid) of the languages' catalogs."""
    def each():
        for locale in sorted(set(v for v in LANGUAGES.values() if v)):
            for path in catalogs(locale_dir, locale):
                try:
                    for msgid, _ in read_mo(path):
                        for form in msgid.split(b"\x04")[-1].split(b"\0"):
                            for line in form.split(b"\n"):
                                text = line.decode("utf-8").strip()
                                if len(text.encode("utf-8")) >= MIN_MESSAGE_BYTES and not any(
                                        ord(c) < 0x20 or c == "\x7f" for c in text):
                                    yield text
                except (ValueError, LookupError) as error:
                    print(f"skipped {path}: {error}", file=sys.stderr)
    return distinct(each())


def run_quietly(command, env_extra=None):
    env = dict(os.environ, LC_ALL="C.UTF-8", COLUMNS="80", **(env_extra or {}))
    env.pop("LANGUAGE", None)
    try:
        done = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, env=env,
                              timeout=60, check=False)
    except (OSError, subprocess.TimeoutExpired) as error:
        print(f"left out {' '.join(command)}: {error}", file=sys.stderr)
        return b""
    return done.stdout + done.stderr


def clean(data):
    """Valid UTF-8 without NUL or backspace overstrikes."""
    text = data.decode("utf-8", errors="replace").replace("\0", "")
    out = []
    for c in text:
        if c == "\b":
            if out:
                out.pop()
        else:
            out.append(c)
    return "".join(out).encode("utf-8")


def joined(parts, size, what):
    """The parts (distinct documents) in order until `size` bytes; when
    they run out before that, they start again."""
    parts = [p for p in distinct(parts) if p]
    if not parts:
        sys.exit(f"no {what} found: is the machine set up by scripts/install-deps.sh?")
    out, first, index = bytearray(), 0, 0
    while len(out) < size:
        part = parts[index % len(parts)]
        out += part if part.endswith(b"\n") else part + b"\n"
        if index < len(parts):
            first = len(out)
        index += 1
    return bytes(out), first


def help_text(size):
    return joined([clean(run_quietly(c)) for c in HELP_COMMANDS], size, "--help output")


def manual_text(size):
    pages = []
    for name in MANUAL_PAGES:
        page = run_quietly(["man", "-P", "cat", name], {"MANWIDTH": "100", "MAN_KEEP_FORMATTING": ""})
        if b"No manual entry" in page[:200]:
            print(f"no manual page {name}", file=sys.stderr)
            continue
        pages.append(clean(page))
    return joined(pages, size, "manual page")


def source_files(patterns, size, what):
    parts = []
    total = 0
    for pattern in patterns:
        for path in sorted(glob.glob(pattern)):
            with open(path, "rb") as f:
                data = clean(f.read())
            parts.append(data)
            total += len(data)
            if total >= size:
                return joined(parts, size, what)
    return joined(parts, size, what)


def newest(pattern, what):
    """The path matching `pattern` with the highest version in its name
    (Debian's packages, whichever interpreter runs this script)."""
    def version(path):
        return [int(part) for part in re.findall(r"\d+", os.path.basename(path.rstrip("/")))]
    found = sorted(glob.glob(pattern), key=version)
    if not found:
        sys.exit(f"no {what} ({pattern})")
    return found[-1]


def cpp_text(size):
    headers = newest("/usr/include/c++/[0-9]*", "C++ standard library headers")
    return source_files([os.path.join(headers, "bits", "*.h")], size, "C++ header")


def python_text(size):
    lib = newest("/usr/lib/python3.[0-9]*", "Python standard library")
    return source_files([os.path.join(lib, "*.py")], size, "Python module")


def cut(text, size):
    """`text` cut after the first line end at or past `size` bytes."""
    end = text.find(b"\n", size - 1)
    return text if end < 0 else text[: end + 1]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("--bytes", type=int, default=MIB, help="least size of each text")
    parser.add_argument("--seed", type=int, default=20210104)
    parser.add_argument("--locale-dir", default="/usr/share/locale")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    texts = {}
    pools = {}
    for index, (name, locale) in enumerate(LANGUAGES.items()):
        pool = originals(args.locale_dir) if locale is None else translated(args.locale_dir, locale)
        if not pool:
            sys.exit(f"no catalogs for {name} under {args.locale_dir}/{locale}")
        pools[name] = pool
        texts[name] = (*take(pool, args.bytes, args.seed + index),
                       f"{len(pool)} distinct messages of the {locale or 'English originals'} catalogs")
    # One message of each language in turn, from each pool in its own order.
    rng = random.Random(args.seed + len(LANGUAGES))
    orders = {name: rng.sample(pool, len(pool)) for name, pool in pools.items()}
    lines, total, first, index = [], 0, 0, 0
    while total < args.bytes:
        for order in orders.values():
            lines.append(order[index % len(order)])
            total += len(lines[-1]) + 1
            if index < len(order):
                first += len(lines[-1]) + 1
        index += 1
    texts[MIXED] = (b"\n".join(lines) + b"\n", first, "one message of each language in turn")
    for name, make, what in (("help", help_text, "--help output of programs"),
                             ("manual", manual_text, "manual pages at 100 columns"),
                             ("code_cpp", cpp_text, "C++ standard library headers"),
                             ("code_python", python_text, "Python standard library")):
        text, first = make(args.bytes)
        texts[name] = (text, first, what)
    with open(os.path.join(args.out, "texts.tsv"), "w", encoding="utf-8") as manifest:
        manifest.write("name\tbytes\tfirst\tsource\n")
        for name, (text, first, what) in texts.items():
            text = cut(text, args.bytes)
            with open(os.path.join(args.out, name + ".txt"), "wb") as f:
                f.write(text)
            first = min(first, len(text))
            manifest.write(f"{name}\t{len(text)}\t{first / len(text):.3f}\t{what}\n")
            print(f"{name}: {len(text)} bytes, {100 * first / len(text):.0f}% seen once ({what})",
                  file=sys.stderr)


if __name__ == "__main__":
    main()
