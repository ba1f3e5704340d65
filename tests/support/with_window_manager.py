#!/usr/bin/env python3
"""Runs a command on a private Xvfb display with the openbox window manager.

Usage: with_window_manager.py <command> [args...]

Xvfb picks a free display through -displayfd, so parallel ctest runs do not collide; the command
starts only once openbox has taken over the screen (it announces itself through the root
window's _NET_SUPPORTING_WM_CHECK property). The command's exit code is passed on; Qt is told to
use the X server rather than an offscreen platform set for other tests.
"""

import os
import select
import shutil
import subprocess
import sys
import tempfile
import time


def start_xvfb():
    r, w = os.pipe()
    proc = subprocess.Popen(
        ["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    number = b""
    deadline = time.monotonic() + 20
    while not number.endswith(b"\n"):
        ready, _, _ = select.select([r], [], [], max(0.0, deadline - time.monotonic()))
        if not ready:
            raise RuntimeError("Xvfb did not report its display")
        chunk = os.read(r, 16)
        if not chunk:
            raise RuntimeError("Xvfb ended before reporting its display")
        number += chunk
    os.close(r)
    return proc, ":" + number.decode().strip()


def wait_for_window_manager(env, timeout=20):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        res = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                             capture_output=True, text=True)
        if "window id" in res.stdout:
            return
        time.sleep(0.1)
    raise RuntimeError("openbox did not take over the screen")


def stop(proc):
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    for tool in ("Xvfb", "openbox", "xprop"):
        if shutil.which(tool) is None:
            print(f"missing tool: {tool} (scripts/setup.sh installs it)", file=sys.stderr)
            return 1
    xvfb, display = start_xvfb()
    wm = None
    try:
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
        env.pop("WAYLAND_DISPLAY", None)
        # openbox keeps a cache and a log under the home folder: give it one of its own.
        wm_home = tempfile.mkdtemp(prefix="openbox-home-")
        wm_env = dict(env, HOME=wm_home, XDG_CONFIG_HOME=os.path.join(wm_home, "config"),
                      XDG_CACHE_HOME=os.path.join(wm_home, "cache"))
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=wm_env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for_window_manager(env)
        return subprocess.run(sys.argv[1:], env=env).returncode
    finally:
        if wm:
            stop(wm)
            shutil.rmtree(wm_home, ignore_errors=True)
        stop(xvfb)


if __name__ == "__main__":
    sys.exit(main())
