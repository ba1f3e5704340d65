#!/usr/bin/env python3
"""Checks what Explorer, the task manager and the system's loader read from a Windows program's
resources: the version information (product name, version, description), the icon, and the
application manifest.

Usage: check_resources.py <kind> <program.exe> <version>
  kind: window (the window program), batch (the batch command), setup (the setup program or the
  uninstaller it writes, which carry the same resources)
"""

import struct
import sys
import xml.etree.ElementTree as ET

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
WIN10_11 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"


def resources(data):
    """{type id: [(name id, language, bytes)]} from the PE file's resource section."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise SystemExit("no PE file")
    sections, opt_size = struct.unpack_from("<H12xH", data, pe + 6)
    opt = pe + 24
    magic = struct.unpack_from("<H", data, opt)[0]
    dirs = opt + (112 if magic == 0x20B else 96)
    rsrc_rva, _ = struct.unpack_from("<II", data, dirs + 2 * 8)
    if rsrc_rva == 0:
        return {}
    table = opt + opt_size

    def offset(rva):
        for i in range(sections):
            vsize, va, rawsize, raw = struct.unpack_from("<IIII", data, table + i * 40 + 8)
            if va <= rva < va + max(vsize, rawsize):
                return raw + rva - va
        raise SystemExit(f"RVA {rva:#x} in no section")

    base = offset(rsrc_rva)

    def entries(at):
        named, ids = struct.unpack_from("<HH", data, base + at + 12)
        for i in range(named + ids):
            name, target = struct.unpack_from("<II", data, base + at + 16 + i * 8)
            yield name, target

    found = {}
    for type_id, t in entries(0):
        for name_id, n in entries(t & 0x7FFFFFFF):
            for lang, leaf in entries(n & 0x7FFFFFFF):
                rva, size = struct.unpack_from("<II", data, base + leaf)
                at = offset(rva)
                found.setdefault(type_id, []).append((name_id, lang, data[at:at + size]))
    return found


def version_strings(block):
    """The StringFileInfo values of a VS_VERSIONINFO block."""
    strings = {}

    def walk(at, end, depth):
        while at < end:
            length, value_len, kind = struct.unpack_from("<HHH", block, at)
            if length == 0:
                break
            key_end = block.index(b"\0\0", at + 6)
            while (key_end - at - 6) % 2:
                key_end = block.index(b"\0\0", key_end + 1)
            key = block[at + 6:key_end].decode("utf-16-le")
            value_at = (key_end + 2 + 3) & ~3
            if depth == 2 and kind == 1:
                raw = block[value_at:value_at + value_len * 2]
                strings[key] = raw.decode("utf-16-le").rstrip("\0")
            elif key == "VS_VERSION_INFO":
                walk((value_at + value_len + 3) & ~3, at + length, 0)
            elif key == "StringFileInfo" or depth == 1:
                walk(value_at, at + length, depth + 1)
            at = (at + length + 3) & ~3

    walk(0, len(block), -1)
    return strings


def main():
    kind, path, version = sys.argv[1:4]
    with open(path, "rb") as f:
        found = resources(f.read())
    failures = []

    def expect(ok, what):
        if not ok:
            failures.append(what)

    expect(RT_GROUP_ICON in found and RT_ICON in found, "no icon")
    versions = found.get(RT_VERSION, [])
    expect(len(versions) == 1, f"{len(versions)} version resources, not one")
    strings = version_strings(versions[0][2]) if versions else {}
    expect(strings.get("ProductName") == "Pelko DXF-Umwandlung",
           f"ProductName is {strings.get('ProductName')!r}")
    expect(strings.get("CompanyName") == "Nimo-Programme",
           f"CompanyName {strings.get('CompanyName')!r}")
    expect(strings.get("FileVersion") == version, f"FileVersion {strings.get('FileVersion')!r}")
    expect(strings.get("ProductVersion") == version,
           f"ProductVersion {strings.get('ProductVersion')!r}")
    expect("MIT" in strings.get("LegalCopyright", ""),
           f"LegalCopyright {strings.get('LegalCopyright')!r}")
    description = strings.get("FileDescription", "")
    expect("Pelko DXF-Umwandlung" in description, f"FileDescription {description!r}")
    if kind == "setup":
        expect("Deinstallation" in description, f"the uninstaller's description {description!r}")

    manifests = [r for r in found.get(RT_MANIFEST, []) if r[0] == 1]
    expect(len(manifests) == 1, "no manifest with id 1 (the one the loader reads)")
    if manifests and kind != "setup":
        root = ET.fromstring(manifests[0][2])
        texts = {el.tag.split("}")[1]: (el.text or "").strip() for el in root.iter()}
        os_ids = [el.get("Id") for el in root.iter() if el.tag.endswith("}supportedOS")]
        expect(WIN10_11 in os_ids, f"supportedOS {os_ids}")
        expect(texts.get("longPathAware") == "true", "not longPathAware")
        level = [el.get("level") for el in root.iter()
                 if el.tag.endswith("}requestedExecutionLevel")]
        expect(level == ["asInvoker"], f"requestedExecutionLevel {level}")
        controls = [el.get("version") for el in root.iter() if el.tag.endswith("}assemblyIdentity")
                    and el.get("name") == "Microsoft.Windows.Common-Controls"]
        if kind == "window":
            expect(controls == ["6.0.0.0"], f"common controls {controls}")
            # System awareness, as SetProcessDPIAware at start: never per monitor, which the
            # window does not follow.
            expect(texts.get("dpiAware") == "true", f"dpiAware {texts.get('dpiAware')!r}")
            expect(texts.get("dpiAwareness") == "system",
                   f"dpiAwareness {texts.get('dpiAwareness')!r}")
        else:
            expect(controls == [], f"a console program asks for common controls {controls}")
    for failure in failures:
        print(f"FAIL {path}: {failure}")
    if failures:
        return 1
    print(f"ok {kind} {path}: {strings.get('FileDescription')} {strings.get('FileVersion')}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
