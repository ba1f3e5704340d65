#!/usr/bin/env python3
"""Starts a private Xvfb server for a shell script and leaves it running.

Usage: start_xvfb.py

The server is the end-to-end harness's own (start_xvfb in tests/e2e/e2e_program.py: 1280 x 1024
on a free display it picks through -displayfd). Prints one line, the DISPLAY value and the
server's process id; the caller ends the server with kill.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from e2e_program import Failure, start_xvfb  # noqa: E402


def main():
    try:
        proc, display = start_xvfb()
    except Failure as e:
        print(f"FAIL: {e}", file=sys.stderr)
        return 1
    print(display, proc.pid)
    return 0


if __name__ == "__main__":
    sys.exit(main())
