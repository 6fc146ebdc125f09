"""Writes a NuGet package (.nupkg): an Open Packaging Conventions zip of the
files of a folder, with the manifest at its top, the content types and the
relationships that NuGet's clients read, old and new.

    python3 make_nupkg.py FOLDER MANIFEST.nuspec OUT.nupkg

Every file under FOLDER goes in at its relative path. The same inputs make
the same bytes: the entries are sorted, their times fixed (SOURCE_DATE_EPOCH,
else 1 January 1980), and the core properties' name is a hash of the files.
"""

import hashlib
import os
import sys
import time
import xml.etree.ElementTree as ET
import zipfile
from pathlib import Path

NUSPEC = "{http://schemas.microsoft.com/packaging/2013/05/nuspec.xsd}"
RELATIONSHIPS = "application/vnd.openxmlformats-package.relationships+xml"
CORE_PROPERTIES = "application/vnd.openxmlformats-package.core-properties+xml"


def fixed_time() -> tuple:
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH", "315532800"))  # 1980-01-01, zip's first
    return time.gmtime(max(epoch, 315532800))[:6]


def content_types(names: list) -> str:
    """One Default per extension, one Override per file without one."""
    types = ['<?xml version="1.0" encoding="utf-8"?>',
             '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">',
             f'<Default Extension="rels" ContentType="{RELATIONSHIPS}" />',
             f'<Default Extension="psmdcp" ContentType="{CORE_PROPERTIES}" />']
    extensions = sorted({Path(name).suffix[1:].lower() for name in names if Path(name).suffix}
                        - {"rels", "psmdcp"})
    types += [f'<Default Extension="{ext}" ContentType="application/octet" />' for ext in extensions]
    types += [f'<Override PartName="/{name}" ContentType="application/octet" />'
              for name in names if not Path(name).suffix]
    types.append("</Types>")
    return "\n".join(types) + "\n"


def main() -> None:
    if len(sys.argv) != 4:
        sys.exit("usage: make_nupkg.py FOLDER MANIFEST.nuspec OUT.nupkg")
    folder, manifest, out = Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3])
    metadata = ET.parse(manifest).getroot().find(f"{NUSPEC}metadata")
    if metadata is None:
        sys.exit(f"{manifest} has no <metadata> in the 2013/05 nuspec namespace")
    package_id = metadata.findtext(f"{NUSPEC}id")
    version = metadata.findtext(f"{NUSPEC}version")
    files = sorted(path for path in folder.rglob("*") if path.is_file())
    names = [path.relative_to(folder).as_posix() for path in files]
    for name in names:
        if name.startswith(("_rels/", "package/")) or name == "[Content_Types].xml" or " " in name:
            sys.exit(f"{folder}/{name}: a name that the package's own parts take, or with a space")
    manifest_name = f"{package_id}.nuspec"
    digest = hashlib.sha256(manifest.read_bytes())
    for name, path in zip(names, files):
        digest.update(name.encode() + b"\0" + path.read_bytes())
    core = f"package/services/metadata/core-properties/{digest.hexdigest()[:32]}.psmdcp"
    description = metadata.findtext(f"{NUSPEC}description") or ""
    properties = (
        '<?xml version="1.0" encoding="utf-8"?>\n'
        '<coreProperties xmlns:dc="http://purl.org/dc/elements/1.1/" '
        'xmlns:dcterms="http://purl.org/dc/terms/" '
        'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" '
        'xmlns="http://schemas.openxmlformats.org/package/2006/metadata/core-properties">'
        f"<dc:creator>{escape(metadata.findtext(f'{NUSPEC}authors') or '')}</dc:creator>"
        f"<dc:description>{escape(description)}</dc:description>"
        f"<dc:identifier>{escape(package_id)}</dc:identifier>"
        f"<version>{escape(version)}</version>"
        f"<keywords>{escape(metadata.findtext(f'{NUSPEC}tags') or '')}</keywords>"
        "<lastModifiedBy>scripts/nuget-package.sh</lastModifiedBy>"
        "</coreProperties>\n")
    relationships = (
        '<?xml version="1.0" encoding="utf-8"?>\n'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        f'<Relationship Type="http://schemas.microsoft.com/packaging/2010/07/manifest" '
        f'Target="/{manifest_name}" Id="R{digest.hexdigest()[:16]}" />'
        f'<Relationship Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" '
        f'Target="/{core}" Id="R{digest.hexdigest()[16:32]}" />'
        "</Relationships>\n")
    when = fixed_time()
    out.parent.mkdir(parents=True, exist_ok=True)
    partial = out.with_name(out.name + ".partial")
    with zipfile.ZipFile(partial, "w", zipfile.ZIP_DEFLATED) as package:
        def add(name: str, data: bytes) -> None:
            info = zipfile.ZipInfo(name, when)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            package.writestr(info, data)

        add("_rels/.rels", relationships.encode())
        add(manifest_name, manifest.read_bytes())
        for name, path in zip(names, files):
            add(name, path.read_bytes())
        add(core, properties.encode())
        add("[Content_Types].xml", content_types([manifest_name, *names]).encode())
    partial.replace(out)


def escape(text: str) -> str:
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


if __name__ == "__main__":
    main()
