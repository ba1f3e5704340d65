#!/usr/bin/env python3
"""Makes the Debian package's copyright file from LICENSE, in Debian's machine-readable format.

Usage: deb_copyright.py --license LICENSE --upstream-name NAME --contact "Name <address>"
                        --output copyright

LICENSE is the one place the terms are kept; the copyright file repeats its holder, years and
text, so the two cannot tell different stories. LICENSE must be the MIT licence: a title line,
"Copyright (c) YEARS HOLDER", then the text. Debian's short name for that text is "Expat" (its
"MIT" would be ambiguous); a LICENSE of other terms stops the build instead of being passed off
under that name.
"""

import argparse
import os
import re
import sys

FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
COPYRIGHT = re.compile(r"^Copyright\s+(?:\(c\)|©)\s+(?P<who>\S.*?)\s*$", re.IGNORECASE)
# Words of the MIT text that no other common licence has in this order.
MIT_MARKS = ("Permission is hereby granted, free of charge, to any person obtaining a copy",
             "The above copyright notice and this permission notice shall be included",
             'THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND')


class LicenseError(Exception):
    pass


def split_license(text):
    """(copyright lines without "Copyright (c)", licence text lines) of an MIT LICENSE file."""
    lines = text.replace("\r\n", "\n").split("\n")
    holders = [m["who"] for m in map(COPYRIGHT.match, lines) if m]
    if not holders:
        raise LicenseError("no line 'Copyright (c) YEARS HOLDER'")
    last = max(i for i, line in enumerate(lines) if COPYRIGHT.match(line))
    body = lines[last + 1:]
    while body and not body[0].strip():
        body.pop(0)
    while body and not body[-1].strip():
        body.pop()
    flat = " ".join(" ".join(body).split())
    for mark in MIT_MARKS:
        if mark not in flat:
            raise LicenseError(f"not the MIT licence text (it lacks {mark!r})")
    return holders, [line.rstrip() for line in body]


def field_text(lines):
    """Lines as the continuation of a deb822 field: one space in front, "." for an empty line."""
    return "\n".join(" " + line if line.strip() else " ." for line in lines)


def copyright_file(license_text, upstream_name, contact):
    holders, body = split_license(license_text)
    return (f"Format: {FORMAT}\n"
            f"Upstream-Name: {upstream_name}\n"
            f"Upstream-Contact: {contact}\n"
            "\n"
            "Files: *\n"
            "Copyright: " + "\n           ".join(holders) + "\n"
            "License: Expat\n"
            "Comment: The MIT licence (SPDX: MIT) of the file LICENSE in the sources.\n"
            "\n"
            "License: Expat\n"
            f"{field_text(body)}\n")


def main():
    parser = argparse.ArgumentParser()
    for name in ("license", "upstream-name", "contact", "output"):
        parser.add_argument("--" + name, required=True)
    opts = parser.parse_args()
    with open(opts.license, encoding="utf-8") as f:
        text = f.read()
    try:
        out = copyright_file(text, opts.upstream_name, opts.contact)
    except LicenseError as e:
        print(f"{opts.license}: {e}", file=sys.stderr)
        return 1
    with open(opts.output + ".part", "w", encoding="utf-8") as f:
        f.write(out)
    os.replace(opts.output + ".part", opts.output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
