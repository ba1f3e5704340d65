#!/usr/bin/env python3
"""Runs a Windows program under Wine on an Xvfb display and in a Wine prefix of its own, and
ends with its exit code; its output comes through.

Usage: with_wine_display.py <program.exe> [arguments...]
"""

import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import e2e_win  # noqa: E402  (the Wine set-up of the end-to-end tests)


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    folder = tempfile.mkdtemp(prefix="pelko-wine-display.")
    wine = None
    try:
        wine = e2e_win.Wine(folder)
        out = wine.run("wine", *sys.argv[1:], timeout=280, check_rc=False)
        sys.stdout.write(out)
        return 0 if "[  PASSED  ]" in out and "[  FAILED  ]" not in out else 1
    finally:
        if wine:
            wine.close()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
