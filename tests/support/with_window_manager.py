#!/usr/bin/env python3
"""Runs a command on a private Xvfb display with the openbox window manager.

Usage: with_window_manager.py <command> [args...]

The display is the end-to-end harness's own (tests/e2e/e2e_program.py): Xvfb picks a free display
through -displayfd, so parallel ctest runs do not collide, and the command starts only once openbox
has taken over the screen. The command's exit code is passed on; Qt is told to use the X server
rather than an offscreen platform set for other tests.
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from e2e_program import Display, Failure  # noqa: E402


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    for tool in ("Xvfb", "openbox", "xprop"):
        if shutil.which(tool) is None:
            print(f"missing tool: {tool} (scripts/setup.sh installs it)", file=sys.stderr)
            return 1
    # openbox keeps a cache and a log under the home folder: give it one of its own.
    wm_home = tempfile.mkdtemp(prefix="openbox-home-")
    display = None
    try:
        display = Display()
        display.start_window_manager(wm_home)
        env = dict(display.env, QT_QPA_PLATFORM="xcb")
        return subprocess.run(sys.argv[1:], env=env).returncode
    except Failure as e:
        print(f"FAIL: {e}", file=sys.stderr)
        return 1
    finally:
        if display:
            display.close()
        shutil.rmtree(wm_home, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
