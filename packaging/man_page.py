#!/usr/bin/env python3
"""Makes a manual page from its scdoc source: man/NAME.1.scd to NAME.1.gz.

Usage: man_page.py --scdoc SCDOC --version VERSION SOURCE OUTPUT

@VERSION@ in the source becomes the program's version; the text is not hyphenated. The page's
date is the source date of its source (see doc_build), not the day of the build, and it is packed
as Debian wants manual pages.
"""

import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import doc_build  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--scdoc", default="scdoc")
    parser.add_argument("--version", required=True)
    parser.add_argument("source")
    parser.add_argument("output")
    opts = parser.parse_args()
    with open(opts.source, "rb") as f:
        text = f.read().replace(b"@VERSION@", opts.version.encode())
    env = dict(os.environ, SOURCE_DATE_EPOCH=str(doc_build.source_date(opts.source)))
    res = subprocess.run([opts.scdoc], input=text, capture_output=True, env=env, timeout=60)
    if res.returncode != 0:
        sys.stderr.write(f"{opts.source}: {res.stderr.decode(errors='replace')}")
        return 1
    # groff would hyphenate the German text by English patterns ("Mod-ellbereich"); the pages
    # read better unbroken. The man macros take HY as the hyphenation mode of every paragraph.
    page = b'.nr HY 0\n' + res.stdout
    doc_build.write_gzipped(page, opts.output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
