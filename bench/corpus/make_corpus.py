#!/usr/bin/env python3
"""Builds the benchmark corpus from translated message catalogs.

Reads the msgstr strings of the GNU .mo files named in SOURCES below (as
Debian installs them under /usr/share/locale) and writes one UTF-8 file per
language into this directory, one message per line: real translated text in
each script, a few tens of KiB each. mixed.txt interleaves the lines of all
of them. The output is committed; run this again only to change the corpus:

    python3 bench/corpus/make_corpus.py [--locale-dir /usr/share/locale]

SOURCES.md names the Debian packages that ship these catalogs and their
licenses.
"""
import argparse
import os
import re
import struct
import sys

# Output name -> (locale, catalogs in the order they are read).
SOURCES = {
    "english": ("en_GB", ["glib20", "gtk20-properties"]),
    "japanese": ("ja", ["glib20", "gtk20-properties"]),
    "chinese": ("zh_CN", ["glib20", "gtk20-properties"]),
    "korean": ("ko", ["glib20", "gtk20-properties"]),
    "thai": ("th", ["glib20", "gtk20"]),
    "arabic": ("ar", ["glib20", "gtk20-properties"]),
    "russian": ("ru", ["glib20", "gtk20-properties"]),
    "hindi": ("hi", ["glib20", "gtk20-properties"]),
    "german": ("de", ["glib20", "gtk20-properties"]),
    "greek": ("el", ["glib20", "gtk20-properties"]),
    # GLib's and GTK 2's property strings are mostly left in English in Hebrew.
    "hebrew": ("he", ["glib20", "gtk20", "gtk30", "gdk-pixbuf"]),
    "vietnamese": ("vi", ["glib20", "gtk20-properties"]),
}
MIXED = "mixed"
TARGET_BYTES = 40 * 1024
MIN_MESSAGE_BYTES = 16


def read_mo(path):
    """Yields (msgid, msgstr) pairs of a .mo file, in file order, as UTF-8
    bytes (a catalog in another charset, named by its header, is converted)."""
    with open(path, "rb") as f:
        data = f.read()
    magic = struct.unpack("<I", data[:4])[0]
    if magic == 0x950412DE:
        order = "<"
    elif magic == 0xDE120495:
        order = ">"
    else:
        raise ValueError(f"{path}: not a .mo file")
    _, count, ids_at, strs_at = struct.unpack(order + "4I", data[4:20])
    charset = "utf-8"
    for i in range(count):
        id_len, id_off = struct.unpack(order + "2I", data[ids_at + 8 * i : ids_at + 8 * i + 8])
        str_len, str_off = struct.unpack(order + "2I", data[strs_at + 8 * i : strs_at + 8 * i + 8])
        msgid, msgstr = data[id_off : id_off + id_len], data[str_off : str_off + str_len]
        if not msgid:  # the header
            found = re.search(rb"charset=([-A-Za-z0-9_]+)", msgstr)
            if found:
                charset = found.group(1).decode("ascii")
        if charset.lower().replace("-", "") not in ("utf8", "charset"):
            msgid = msgid.decode(charset).encode("utf-8")
            msgstr = msgstr.decode(charset).encode("utf-8")
        yield msgid, msgstr


# Marks that right-to-left catalogs put before strings they leave in English.
BIDI_CONTROLS = dict.fromkeys([0x200E, 0x200F, 0x202A, 0x202B, 0x202C, 0x202D, 0x202E])


def without_bidi_controls(text):
    return text.translate(BIDI_CONTROLS).strip()


def messages(path, keep_untranslated):
    """The translated messages of one catalog worth benchmarking on."""
    for msgid, msgstr in read_mo(path):
        if not msgid:
            continue  # the header entry
        ids = msgid.split(b"\x04")[-1].split(b"\0")
        for i, form in enumerate(msgstr.split(b"\0")):
            # Plural forms are separate messages; so is each line of one.
            for line in form.split(b"\n"):
                text = line.decode("utf-8").strip()
                if len(text.encode("utf-8")) < MIN_MESSAGE_BYTES:
                    continue
                if not keep_untranslated and without_bidi_controls(text).encode("utf-8") in (
                    part.strip() for part in b"\n".join(ids).split(b"\n")
                ):
                    continue  # left in English (perhaps behind a direction mark)
                if any(ord(c) < 0x20 or c == "\x7f" for c in text):
                    continue
                yield text


def build(locale_dir, name):
    locale, catalogs = SOURCES[name]
    lines, seen, size = [], set(), 0
    for catalog in catalogs:
        path = os.path.join(locale_dir, locale, "LC_MESSAGES", catalog + ".mo")
        for text in messages(path, keep_untranslated=name == "english"):
            if text in seen:
                continue
            seen.add(text)
            lines.append(text)
            size += len(text.encode("utf-8")) + 1
            if size >= TARGET_BYTES:
                return lines
    print(f"warning: {name}: only {size} bytes", file=sys.stderr)
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--locale-dir", default="/usr/share/locale")
    parser.add_argument("--out", default=os.path.dirname(os.path.abspath(__file__)))
    args = parser.parse_args()
    corpora = {name: build(args.locale_dir, name) for name in SOURCES}
    for name, lines in corpora.items():
        with open(os.path.join(args.out, name + ".txt"), "w", encoding="utf-8", newline="\n") as f:
            f.write("\n".join(lines) + "\n")
    # Round robin over the languages, one message each, until the target.
    mixed, size, index = [], 0, 0
    while size < TARGET_BYTES:
        for lines in corpora.values():
            line = lines[index % len(lines)]
            mixed.append(line)
            size += len(line.encode("utf-8")) + 1
        index += 1
    with open(os.path.join(args.out, MIXED + ".txt"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(mixed) + "\n")
    for name in list(SOURCES) + [MIXED]:
        path = os.path.join(args.out, name + ".txt")
        print(f"{name}.txt: {os.path.getsize(path)} bytes")


if __name__ == "__main__":
    main()
