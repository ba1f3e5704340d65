#!/usr/bin/env python3
"""End-to-end checks of the real program on its own Xvfb display.

Usage: e2e_program.py <path to Pelko_DXF_Umwandlung> <case> [<xdnd_drop>]

The drop cases drag files onto the window with xdnd_drop, a small drag source that speaks the X
drag-and-drop protocol as a file manager does.

Each case starts a private X server (the window-state cases with the openbox window manager on it) (Xvfb picks a free display through -displayfd, so parallel
ctest runs do not collide), runs the program on a fixture in a temporary folder and looks at the
process, the file, the window (xdotool), the clipboard (xclip) and the screen (ImageMagick).
"""

import os
import select
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse

WINDOW_CAPTION = "DXF-Konvertierung"
APP_TITLE = "Pelko_dxf_umwandlung"

# Qt reports 96 logical dpi on an X server without an Xft.dpi resource (a fresh Xvfb has none);
# the window's design is made at 120 dpi.
SCALE = 96 / 120

PANEL_COLOUR = (208, 255, 208)
FORM_COLOUR = (240, 202, 166)
BUTTON_FACE = (144, 200, 255)
OLIVE, LIME, RED = (128, 128, 0), (0, 255, 0), (255, 0, 0)


def crlf(*lines):
    return "".join(line + "\r\n" for line in lines).encode()


# A reference POINT at (5, 7, 0) and a LINE from (6, 7, 0) to (5, 9, 0).
GOOD_IN = crlf("0", "SECTION", "2", "ENTITIES",
               "0", "POINT", "8", "0", "10", "5.0", "20", "7.0", "30", "0.0",
               "0", "LINE", "8", "0", "10", "6.0", "20", "7.0", "30", "0.0",
               "11", "5.0", "21", "9.0", "31", "0.0",
               "0", "ENDSEC", "0", "EOF")
GOOD_OUT = crlf("0", "SECTION", "2", "ENTITIES",
                "0", "POINT", "8", "0", "10", "0.00000000", "20", "0.00000000", "30", "0.00000000",
                "0", "LINE", "8", "0", "10", "1.00000000", "20", "0.00000000", "30", "0.00000000",
                "11", "0.00000000", "21", "2.00000000", "31", "0.00000000",
                "0", "ENDSEC", "0", "EOF")

# A reference POINT but no ENDSEC: the run fails with the window open and the grid coloured
# (olive code 2, lime ENTITIES, red POINT).
NO_ENDSEC = crlf("0", "SECTION", "2", "ENTITIES",
                 "0", "POINT", "10", "1.0", "20", "2.0", "30", "3.0", "0", "EOF")

# The LINE has no code 31, so its shift runs past the last record.
# The LINE's end lies beyond what a double holds: the shift raises the overflow error after the
# POINT was shifted, so nothing may be written.
OVERFLOW = crlf("0", "SECTION", "2", "ENTITIES",
                "0", "POINT", "10", "1.0", "20", "2.0", "30", "3.0",
                "0", "LINE", "10", "4.0", "20", "5.0", "30", "6.0",
                "11", "1e999", "21", "8.0", "31", "9.0",
                "0", "ENDSEC", "0", "EOF")


class Failure(Exception):
    pass


def check(cond, what):
    if not cond:
        raise Failure(what)


def start_xvfb(keep_up=True):
    """A private Xvfb server of 1280 x 1024 on a free display (it picks one through -displayfd, so
    parallel runs do not collide): the process and the DISPLAY value, once it reported it."""
    r, w = os.pipe()
    # The server resets when its last client leaves, and a program started during that reset
    # finds no display: every case that starts program after program needs it kept up.
    proc = subprocess.Popen(
        ["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
         *(["-noreset"] if keep_up else [])],
        pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    number = b""
    deadline = time.monotonic() + 20
    while not number.endswith(b"\n"):
        ready, _, _ = select.select([r], [], [], max(0.0, deadline - time.monotonic()))
        check(ready, "Xvfb did not report its display")
        chunk = os.read(r, 16)
        check(chunk, "Xvfb ended before reporting its display")
        number += chunk
    os.close(r)
    return proc, ":" + number.decode().strip()


class Display:
    """A private Xvfb server; DISPLAY is set for every command run through it."""

    def __init__(self, keep_up=True):
        self.proc, display = start_xvfb(keep_up)
        self.env = dict(os.environ, DISPLAY=display)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env.pop("WAYLAND_DISPLAY", None)

    def start_window_manager(self, home):
        """openbox on this display, with a home folder of its own; returns once it runs."""
        wm_env = dict(self.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "wm-config"),
                      XDG_CACHE_HOME=os.path.join(home, "wm-cache"))
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=wm_env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            out = self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check_rc=False)
            if b"window id" in out:
                return
            time.sleep(0.1)
        raise Failure("openbox did not take over the screen")

    def run(self, *args, timeout=10, check_rc=True):
        res = subprocess.run(list(args), env=self.env, capture_output=True, timeout=timeout)
        if check_rc and res.returncode != 0:
            raise Failure(f"{args[0]} failed: {res.stderr.decode(errors='replace')}")
        return res.stdout

    def close(self):
        wm = getattr(self, "wm", None)
        if wm and wm.poll() is None:
            wm.terminate()
            try:
                wm.wait(5)
            except subprocess.TimeoutExpired:
                wm.kill()
        self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()


class Program:
    def __init__(self, display, exe, args, cwd):
        self.display = display
        self.proc = subprocess.Popen([exe, *args], cwd=cwd, env=display.env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)

    def wait_exit(self, timeout):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program did not end within {timeout} s")

    def running(self):
        return self.proc.poll() is None

    def kill(self):
        if self.running():
            self.proc.kill()
            self.proc.wait()


def find_window(display, name, timeout=45, prog=None):
    """The id of the visible window called name; with prog, a program that ends before its window
    shows fails at once, with its exit code and error output."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        out = display.run("xdotool", "search", "--onlyvisible", "--name", f"^{name}$",
                          check_rc=False)
        ids = out.split()
        if ids:
            return ids[-1].decode()
        if prog is not None and not prog.running():
            err = prog.proc.stderr.read().decode(errors="replace")
            raise Failure(f"the program ended with {prog.proc.returncode} before its window "
                          f"{name!r} showed: {err.strip()!r}")
        time.sleep(0.1)
    state = "" if prog is None else (" (the program is still running)" if prog.running() else
                                     f" (the program ended with {prog.proc.returncode})")
    raise Failure(f"no visible window named {name!r} within {timeout} s{state}")


def geometry(display, wid):
    out = display.run("xdotool", "getwindowgeometry", "--shell", wid).decode()
    values = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def screenshot(display):
    """The whole screen as (width, height, rgb bytes)."""
    data = display.run("import", "-window", "root", "-depth", "8", "ppm:-", timeout=20)
    # P6 header: magic, width, height, maxval, each separated by whitespace
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    pos += 1
    check(fields[0] == b"P6" and fields[3] == b"255", "unexpected screenshot format")
    return int(fields[1]), int(fields[2]), data[pos:]


def pixel(shot, x, y):
    width, _, rgb = shot
    i = (y * width + x) * 3
    return tuple(rgb[i:i + 3])


def count_pixels(shot, x0, y0, x1, y1, colour):
    return sum(1 for yy in range(y0, y1) for xx in range(x0, x1) if pixel(shot, xx, yy) == colour)


def close_to(got, want, tolerance=6):
    return all(abs(a - b) <= tolerance for a, b in zip(got, want))


def button_centre(display, wid):
    """Screen position of the quit button's centre, from the scaled design (40x33 at (8,8))."""
    x, y, _, _ = geometry(display, wid)
    return x + round((8 + 20) * SCALE), y + round((8 + 16) * SCALE)


def click_quit(display, wid):
    bx, by = button_centre(display, wid)
    # mousemove --sync waits for the pointer to move: it must not already be there (the server
    # keeps the pointer where an earlier case left it).
    here = display.run("xdotool", "getmouselocation", "--shell").decode()
    if f"X={bx}\n" not in here or f"Y={by}\n" not in here:
        display.run("xdotool", "mousemove", "--sync", str(bx), str(by))
    time.sleep(0.2)
    display.run("xdotool", "click", "1")


def copied_error_box_text(display, want):
    """Waits for the error box, copies its text with Ctrl+C (as a user would) and returns what
    the clipboard holds once it contains want (or after 10 s)."""
    box = find_window(display, APP_TITLE)
    display.run("xdotool", "windowfocus", "--sync", box)
    time.sleep(0.3)
    display.run("xdotool", "key", "--clearmodifiers", "ctrl+c")
    text = ""
    deadline = time.monotonic() + 10
    while want not in text and time.monotonic() < deadline:
        time.sleep(0.2)
        text = display.run("xclip", "-o", "-selection", "clipboard",
                           check_rc=False, timeout=5).decode(errors="replace")
    return text


def write_fixture(folder, name, data):
    path = os.path.join(folder, name)
    with open(path, "wb") as f:
        f.write(data)
    return path


def read(path):
    with open(path, "rb") as f:
        return f.read()


def follow_terminal(proc, master, watched=None, lines=0, act=None, seconds=100, poll=0.005):
    """Collects what proc writes to the pseudo-terminal master until the terminal closes or proc
    ends; once the file watched holds lines lines, calls act() once. Closes master and waits for
    proc (killed if it hangs). Returns exit code, the bytes the terminal got, and whether act ran."""
    shown, acted, ended = b"", False, False
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if act and not acted and read(watched).count(b"\n") >= lines:
            act()
            acted = True
        ready, _, _ = select.select([master], [], [], poll)
        if ready:
            try:
                chunk = os.read(master, 65536)
            except OSError:
                chunk = b""
            if not chunk:
                break
            shown += chunk
        elif ended:
            break
        elif proc.poll() is not None:
            # What it wrote just before it ended may arrive after this select: one more round
            # that waits a little before the terminal counts as drained.
            ended, poll = True, 0.2
    os.close(master)
    try:
        rc = proc.wait(30)
    finally:
        if proc.poll() is None:
            proc.kill()
    return rc, shown, acted


# ---- cases ------------------------------------------------------------------------------------

def case_converts_and_quits(display, exe, folder):
    path = write_fixture(folder, "teil.dxf", GOOD_IN)
    prog = Program(display, exe, [path], folder)
    rc = prog.wait_exit(30)
    check(rc == 0, f"exit code {rc}, expected 0")
    check(read(path) == GOOD_OUT, f"converted file differs: {read(path)!r}")


def case_failure_stays_open_until_quit(display, exe, folder):
    path = write_fixture(folder, "ohne_endsec.DXF", NO_ENDSEC)
    prog = Program(display, exe, ["-x", path], folder)
    try:
        wid = find_window(display, WINDOW_CAPTION)
        time.sleep(1.0)
        check(prog.running(), "the program ended by itself after a failed run")

        # Colours of the open window at points away from the label's text and the glyph.
        x, y, w, h = geometry(display, wid)
        check(abs(w - 415 * SCALE) <= 2 and abs(h - 415 * SCALE) <= 2,
              f"window is {w}x{h}, expected the design's 415x415 scaled by {SCALE}")
        shot = screenshot(display)
        panel_at = [(x + 3, y + 20), (x + 40, y + 3), (x + w - 4, y + round(45 * SCALE))]
        for px, py in panel_at:
            got = pixel(shot, px, py)
            check(close_to(got, PANEL_COLOUR), f"panel pixel at {(px - x, py - y)} is {got}")
        # Inside the button's face, left of the centred glyph and clear of its border.
        fx, fy = x + round(12 * SCALE), y + round((8 + 16) * SCALE)
        got = pixel(shot, fx, fy)
        check(close_to(got, BUTTON_FACE, 12), f"button face pixel at {(fx - x, fy - y)} is {got}")
        # The grid below the panel paints the run's cell colours.
        grid_top = y + round(49 * SCALE) + 1
        for colour, name in ((OLIVE, "olive"), (LIME, "lime"), (RED, "red")):
            n = count_pixels(shot, x, grid_top, x + w, y + h, colour)
            check(n >= 100, f"only {n} {name} pixels in the grid")

        click_quit(display, wid)
        rc = prog.wait_exit(15)
        check(rc == 0, f"exit code {rc} after the quit button, expected 0")
        check(read(path) == NO_ENDSEC, "the file changed after a failed run")
    finally:
        prog.kill()


def case_error_box(display, exe, folder):
    path = write_fixture(folder, "offen.dxf", OVERFLOW)
    prog = Program(display, exe, [path], folder)
    try:
        want = "Gleitkommaüberlauf."
        text = copied_error_box_text(display, want)
        check(want in text, f"the error box's copied text is {text!r}")
        check(APP_TITLE in text, f"the error box's copied text lacks its title: {text!r}")
        check(want + "." not in text, "a second full stop was added")
        check(read(path) == OVERFLOW, "the file changed although the shift failed")

        display.run("xdotool", "key", "Return")
        wid = find_window(display, WINDOW_CAPTION)
        time.sleep(0.5)
        check(prog.running(), "the program ended after the error box")
        click_quit(display, wid)
        rc = prog.wait_exit(15)
        check(rc == 0, f"exit code {rc}, expected 0")
        check(read(path) == OVERFLOW, "the file changed at shutdown")
    finally:
        prog.kill()


# ---- the window's state between runs -----------------------------------------------------------

MAIN_KEY = "HKEY_CURRENT_USER\\Nimo-Programme\\Pelko_DXF\\Pelko_DXF_Main"
SEVEN = ["S", "X", "Y", "H", "B", "BKColor", "Visible"]


def hive_path(folder):
    return os.path.join(folder, "config", "registry", "HKEY_CURRENT_USER.reg")


def hive_values(folder, key=MAIN_KEY):
    """The values of one key of the hive file, name -> raw right-hand side ('"415"', 'dword:...')."""
    path = hive_path(folder)
    check(os.path.exists(path), f"no hive file at {path}")
    values, inside = {}, False
    for line in read(path).decode("utf-8").splitlines():
        if line.startswith("["):
            inside = line == f"[{key}]"
        elif inside and line.startswith('"') and "=" in line:
            name, _, value = line.partition("=")
            values[name.strip('"')] = value
    return values


def text_values(folder):
    values = hive_values(folder)
    check(sorted(values) == sorted(SEVEN), f"the window's key holds {sorted(values)}")
    for name, value in values.items():
        check(value.startswith('"') and value.endswith('"'), f"{name} is not a text value: {value}")
    return {name: value.strip('"') for name, value in values.items()}


def net_wm_state(display, wid):
    return display.run("xprop", "-id", wid, "_NET_WM_STATE", check_rc=False).decode()


def wait_until(cond, what, timeout=10):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if cond():
            return
        time.sleep(0.1)
    raise Failure(what)


def settled_geometry(display, wid):
    last, quiet = None, 0
    for _ in range(100):
        now = geometry(display, wid)
        quiet = quiet + 1 if now == last else 0
        if quiet >= 4:
            return now
        last = now
        time.sleep(0.1)
    return last


def case_first_run_empty_hive(display, exe, folder):
    display.start_window_manager(os.path.join(folder, "wm"))
    path = write_fixture(folder, "teil.dxf", GOOD_IN)
    check(not os.path.exists(hive_path(folder)), "the hive exists before the first run")
    rc = Program(display, exe, [path], folder).wait_exit(30)
    check(rc == 0, f"exit code {rc}, expected 0")
    check(read(path) == GOOD_OUT, "the file was not converted")
    values = text_values(folder)
    size = round(415 * SCALE)
    want = {"S": "0", "H": str(size), "B": str(size), "BKColor": "10930928", "Visible": "0"}
    for name, text in want.items():
        check(values[name] == text, f"{name} is {values[name]!r}, expected {text!r}")


def case_maximised_window_comes_back(display, exe, folder):
    display.start_window_manager(os.path.join(folder, "wm"))
    path = write_fixture(folder, "ohne_endsec.DXF", NO_ENDSEC)
    prog = Program(display, exe, [path], folder)
    try:
        wid = find_window(display, WINDOW_CAPTION)
        settled_geometry(display, wid)
        # The user moves and resizes the window, then maximises it and quits.
        display.run("xdotool", "windowmove", "--sync", wid, "150", "120", check_rc=False)
        display.run("xdotool", "windowsize", "--sync", wid, "380", "300", check_rc=False)
        moved = settled_geometry(display, wid)
        check(abs(moved[2] - 380) <= 2 and abs(moved[3] - 300) <= 2, f"the resize gave {moved}")
        display.run("wmctrl", "-i", "-r", wid, "-b", "add,maximized_vert,maximized_horz")
        wait_until(lambda: "MAXIMIZED_HORZ" in net_wm_state(display, wid), "the window was not maximised")
        big = settled_geometry(display, wid)
        check(big[2] > 1000, f"the maximised window is {big}")
        display.run("wmctrl", "-i", "-c", wid)  # the close button
        check(prog.wait_exit(15) == 0, "exit code not 0")
    finally:
        prog.kill()
    values = text_values(folder)
    check(values["S"] == "2", f"S is {values['S']}, expected 2")
    width, height = int(values["B"]), int(values["H"])
    # Outer size: the client area of 380 x 300 plus openbox's frame.
    check(380 < width < 420 and 300 < height < 360, f"stored size {width} x {height}")
    check(abs(int(values["X"]) - 150) <= 30 and abs(int(values["Y"]) - 120) <= 40,
          f"stored position {values['X']}, {values['Y']}, the window was moved to (150, 120)")

    # The next start opens maximised; restoring it gives back the stored size, centred on the
    # screen (the window is always centred when it is first shown).
    prog = Program(display, exe, [path], folder)
    try:
        wid = find_window(display, WINDOW_CAPTION)
        wait_until(lambda: "MAXIMIZED_HORZ" in net_wm_state(display, wid),
                   "the next start did not open maximised")
        check(settled_geometry(display, wid)[2] > 1000, "the window is not maximised on screen")
        display.run("wmctrl", "-i", "-r", wid, "-b", "remove,maximized_vert,maximized_horz")
        wait_until(lambda: "MAXIMIZED_HORZ" not in net_wm_state(display, wid),
                   "the window did not leave the maximised state")
        back = settled_geometry(display, wid)
        check(abs(back[2] - 380) <= 2 and abs(back[3] - 300) <= 2,
              f"restored to {back}, expected the resized 380 x 300 client area")
        display.run("wmctrl", "-i", "-c", wid)
        check(prog.wait_exit(15) == 0, "exit code not 0")
    finally:
        prog.kill()
    check(text_values(folder)["S"] == "0", "the window was saved maximised although it was restored")


def case_dword_x_error_box(display, exe, folder):
    display.start_window_manager(os.path.join(folder, "wm"))
    os.makedirs(os.path.dirname(hive_path(folder)))
    with open(hive_path(folder), "wb") as f:
        f.write(("Windows Registry Editor Version 5.00\r\n\r\n"
                 f"[{MAIN_KEY}]\r\n"
                 '"S"="0"\r\n"X"=dword:00000064\r\n"Y"="50"\r\n"H"="300"\r\n"B"="300"\r\n'
                 '"BKColor"="10930928"\r\n"Visible"="0"\r\n').encode())
    path = write_fixture(folder, "teil.dxf", GOOD_IN)
    prog = Program(display, exe, [path], folder)
    try:
        want = "Ungültiger Datentyp für 'X'"
        text = copied_error_box_text(display, want)
        check(want in text, f"the error box's copied text is {text!r}")
        check(want + "." not in text, "a full stop was added after the closing quote")
        display.run("xdotool", "key", "Return")
        wait_until(lambda: not display.run("xdotool", "search", "--onlyvisible", "--name",
                                           f"^{APP_TITLE}$", check_rc=False).split(),
                   "the error box is still open")
        wid = find_window(display, WINDOW_CAPTION)
        time.sleep(0.5)
        check(prog.running(), "the program ended after the error box")
        check(read(path) == GOOD_IN, "the file was converted although the restore failed")
        display.run("wmctrl", "-i", "-c", wid)  # the close button
        check(prog.wait_exit(15) == 0, "exit code not 0")
    finally:
        prog.kill()
    check(read(path) == GOOD_IN, "the file changed at shutdown")
    values = text_values(folder)  # X is a text value again
    check(values["X"].lstrip("-").isdigit(), f"X is {values['X']!r}")
    rc = Program(display, exe, [path], folder).wait_exit(30)
    check(rc == 0 and read(path) == GOOD_OUT, "the following start did not convert the file")


def write_main_key(folder, values):
    """A hive holding only the window's key, with the given text values."""
    os.makedirs(os.path.dirname(hive_path(folder)), exist_ok=True)
    body = "".join(f'"{name}"="{text}"\r\n' for name, text in values.items())
    with open(hive_path(folder), "wb") as f:
        f.write(f"Windows Registry Editor Version 5.00\r\n\r\n[{MAIN_KEY}]\r\n{body}".encode())


def any_window(display, name, timeout=15):
    """The program's window, mapped or not (a minimised one is not visible)."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        ids = display.run("xdotool", "search", "--name", f"^{name}$", check_rc=False).split()
        if ids:
            return ids[-1].decode()
        time.sleep(0.1)
    raise Failure(f"no window named {name!r} within {timeout} s")


SCREEN = (1280, 1024)
# Windows' smallest tracking size of a framed window at 96 dpi, which Xvfb reports.
MIN_TRACK = (136, 39)


def case_stored_bounds_kept_in_range(display, exe, folder):
    """Sizes and positions from the hive that no window could have: the window still shows and
    can be closed, and what is stored afterwards is a size the screen holds."""
    display.start_window_manager(os.path.join(folder, "wm"))
    path = write_fixture(folder, "ohne_endsec.DXF", NO_ENDSEC)
    big = "2147483647"
    for stored in ({"H": "20", "B": "2"}, {"H": "0", "B": "0"}, {"H": "-5", "B": "-300"},
                   {"H": big, "B": big, "X": big, "Y": big}):
        write_main_key(folder, stored)
        prog = Program(display, exe, [path], folder)
        try:
            wid = find_window(display, WINDOW_CAPTION)
            _, _, w, h = settled_geometry(display, wid)
            check(w > 0 and h > 0, f"{stored}: the window's client area is {w} x {h}")
            check(w <= SCREEN[0] and h <= SCREEN[1], f"{stored}: the window is {w} x {h}")
            display.run("wmctrl", "-i", "-c", wid)  # the close button
            check(prog.wait_exit(15) == 0, f"{stored}: exit code not 0")
        finally:
            prog.kill()
        values = text_values(folder)
        width, height = int(values["B"]), int(values["H"])
        check(MIN_TRACK[0] <= width <= SCREEN[0] and MIN_TRACK[1] <= height <= SCREEN[1],
              f"{stored}: stored size {width} x {height}")
        check(read(path) == NO_ENDSEC, f"{stored}: the drawing changed")
    # A run that succeeds stores a size in range as well.
    write_main_key(folder, {"H": big, "B": big, "X": big, "Y": big})
    good = write_fixture(folder, "teil.dxf", GOOD_IN)
    check(Program(display, exe, [good], folder).wait_exit(30) == 0, "exit code not 0")
    check(read(good) == GOOD_OUT, "the drawing was not converted")
    values = text_values(folder)
    check(int(values["B"]) <= SCREEN[0] and int(values["H"]) <= SCREEN[1],
          f"stored size {values['B']} x {values['H']} after a successful run")


def case_screen_sized_window_keeps_its_size(display, exe, folder):
    """A window stored as large as the screen comes back as large, run after run (the window
    stays open, so that the window manager frames it, and is closed by the user)."""
    display.start_window_manager(os.path.join(folder, "wm"))
    write_main_key(folder, {"S": "0", "X": "-4", "Y": "-4", "B": str(SCREEN[0]), "H": str(SCREEN[1])})
    path = write_fixture(folder, "ohne_endsec.DXF", NO_ENDSEC)
    sizes = []
    for _ in range(3):
        prog = Program(display, exe, [path], folder)
        try:
            wid = find_window(display, WINDOW_CAPTION)
            settled_geometry(display, wid)
            display.run("wmctrl", "-i", "-c", wid)
            check(prog.wait_exit(15) == 0, "exit code not 0")
        finally:
            prog.kill()
        values = text_values(folder)
        sizes.append((int(values["B"]), int(values["H"])))
    check(sizes == [SCREEN] * 3, f"stored sizes run after run: {sizes}")


def case_opened_minimised_stores_normal_placement(display, exe, folder):
    """Opened minimised and closed before anyone restored it: the save stores the normal
    placement (centred, the stored size), and the state."""
    display.start_window_manager(os.path.join(folder, "wm"))
    write_main_key(folder, {"S": "1", "X": "100", "Y": "100", "B": "300", "H": "300"})
    path = write_fixture(folder, "ohne_endsec.DXF", NO_ENDSEC)
    prog = Program(display, exe, [path], folder)
    try:
        wid = any_window(display, WINDOW_CAPTION)
        wait_until(lambda: "_NET_WM_STATE_HIDDEN" in net_wm_state(display, wid), "the window was not minimised")
        time.sleep(0.5)
        display.run("wmctrl", "-i", "-c", wid)
        check(prog.wait_exit(15) == 0, "exit code not 0")
    finally:
        prog.kill()
    values = text_values(folder)
    check(values["S"] == "1", f"S is {values['S']}, expected 1")
    check(values["B"] == "300" and values["H"] == "300", f"stored size {values['B']} x {values['H']}")
    want = ((SCREEN[0] - 300) // 2, (SCREEN[1] - 300) // 2)
    got = (int(values["X"]), int(values["Y"]))
    check(abs(got[0] - want[0]) <= 2 and abs(got[1] - want[1]) <= 2,
          f"stored position {got}, the window was centred at {want}")


def case_qt_options_are_plain_arguments(display, exe, folder):
    """Qt's own command-line options mean nothing to the program: it neither aborts on them nor
    lets them change the window. By the program's rules "-platform" is a dropped option and
    "nonsense" the first file argument, which names no file."""
    path = write_fixture(folder, "teil.dxf", GOOD_IN)
    for args in (["-platform", "nonsense", path],
                 ["-reverse", "-qwindowgeometry", "200x150+10+10", path]):
        prog = Program(display, exe, args, folder)
        try:
            wid = find_window(display, WINDOW_CAPTION)
            time.sleep(0.5)
            check(prog.running(), f"{args}: the program ended instead of reporting a missing file")
            x, y, w, h = geometry(display, wid)
            check(abs(w - 415 * SCALE) <= 2 and abs(h - 415 * SCALE) <= 2,
                  f"{args}: window is {w}x{h}, expected the design's 415x415 scaled by {SCALE}")
            # Not mirrored: the quit button's face is on the left.
            shot = screenshot(display)
            fx, fy = x + round(12 * SCALE), y + round((8 + 16) * SCALE)
            got = pixel(shot, fx, fy)
            check(close_to(got, BUTTON_FACE, 12), f"{args}: no button face on the left ({got})")
            click_quit(display, wid)
            rc = prog.wait_exit(15)
            check(rc == 0, f"{args}: exit code {rc}, expected 0")
            check(read(path) == GOOD_IN, f"{args}: a file that was not the file argument changed")
        finally:
            prog.kill()
    prog = Program(display, exe, ["-reverse", "-style=nonsense", path], folder)
    rc = prog.wait_exit(30)
    check(rc == 0, f"exit code {rc}, expected 0")
    check(read(path) == GOOD_OUT, "the file after the options was not converted")


# ---- files dropped onto the window -------------------------------------------------------------

def file_uri(path):
    """The address a file manager gives a local file in a drag."""
    return "file://" + urllib.parse.quote(os.path.abspath(path))


def drop(display, tool, wid, targets, action="copy"):
    """Drags the addresses (local paths become file URIs) onto the grid of the window and drops
    them there; returns the drag source's report ("accepted ..."/"refused", "finished")."""
    uris = [t if "://" in t else file_uri(t) for t in targets]
    at = (round(150 * SCALE), round(200 * SCALE))
    return display.run(tool, wid, str(at[0]), str(at[1]), action, *uris, timeout=20).decode()


def grid_colours(display, wid):
    """How many olive, lime and red pixels the grid below the panel shows."""
    x, y, w, h = geometry(display, wid)
    shot = screenshot(display)
    top = y + round(49 * SCALE) + 1
    return [count_pixels(shot, x, top, x + w, y + h, c) for c in (OLIVE, LIME, RED)]


def wait_for_colours(display, wid, coloured, what):
    """Waits until the grid shows the run's colours (coloured) or none of them."""
    def seen():
        n = grid_colours(display, wid)
        return all(v >= 100 for v in n) if coloured else not any(n)
    wait_until(seen, f"{what}: the grid shows {grid_colours(display, wid)} olive, lime, red pixels")


def save_window_picture(display, wid, env_name):
    """The window as a PNG where the environment names one (for the documentation)."""
    target = os.environ.get(env_name)
    if not target:
        return
    display.run("import", "-window", wid, target, timeout=20)


def case_dropped_files_convert(display, exe, folder, tool):
    """Started without a file, the window takes a drawing dropped onto it and converts it as if
    started with its path: a failing one stays open with its pairs and leaves the file as it was;
    of several dropped files the first is converted and the program quits. Drags it must not take
    change nothing: one that offers only a move (the source would delete its file), a web
    address."""
    display.start_window_manager(os.path.join(folder, "wm"))
    good = write_fixture(folder, "Teil 1 Ä.dxf", GOOD_IN)
    bad = write_fixture(folder, "offen.dxf", NO_ENDSEC)
    os.mkdir(os.path.join(folder, "Ordner.dxf"))
    prog = Program(display, exe, [], folder)
    try:
        wid = find_window(display, WINDOW_CAPTION, prog=prog)
        time.sleep(0.5)
        for targets, action in (([good], "move"), (["http://example.invalid/teil.dxf"], "copy")):
            report = drop(display, tool, wid, targets, action)
            check(report.startswith("refused"), f"a {action} drag of {targets} was taken: {report!r}")
        time.sleep(0.5)
        check(prog.running() and read(good) == GOOD_IN, "a refused drag converted the drawing")

        report = drop(display, tool, wid, [os.path.join(folder, "Ordner.dxf")])
        check("finished" in report, f"the folder's drop: {report!r}")
        time.sleep(0.5)
        check(prog.running(), "the program ended after a folder was dropped")
        check(not any(grid_colours(display, wid)), "the grid shows colours after a folder was dropped")

        report = drop(display, tool, wid, [bad])
        check(report.startswith("accepted XdndActionCopy") and "finished" in report, f"the drop: {report!r}")
        wait_for_colours(display, wid, True, "the failing drawing's drop")
        check(prog.running(), "the program ended after a failing drawing was dropped")
        check(read(bad) == NO_ENDSEC, "the failing drawing changed")
        save_window_picture(display, wid, "PELKO_DROP_SCREENSHOT")

        check("finished" in drop(display, tool, wid, [good, bad]), "the second drop was not finished")
        rc = prog.wait_exit(30)
        check(rc == 0, f"exit code {rc}, expected 0")
        check(read(good) == GOOD_OUT, f"the first dropped file is {read(good)!r}")
        check(read(bad) == NO_ENDSEC, "the second dropped file changed")
    finally:
        prog.kill()


def case_drop_onto_failed_run(display, exe, folder, tool):
    """The window of a failed run takes a dropped file afresh: a file that is no drawing empties
    the grid and its colours (what a start with it shows), a good drawing is converted and the
    program quits; the file of the failed run stays as it was."""
    display.start_window_manager(os.path.join(folder, "wm"))
    bad = write_fixture(folder, "ohne_endsec.DXF", NO_ENDSEC)
    text = write_fixture(folder, "notiz.txt", GOOD_IN)
    good = write_fixture(folder, "teil.dxf", GOOD_IN)
    prog = Program(display, exe, [bad], folder)
    try:
        wid = find_window(display, WINDOW_CAPTION)
        wait_for_colours(display, wid, True, "the failed run")
        check("finished" in drop(display, tool, wid, [text]), "the text file's drop was not finished")
        wait_for_colours(display, wid, False, "the text file's drop")
        check(prog.running() and read(text) == GOOD_IN, "a dropped text file was converted")
        check("finished" in drop(display, tool, wid, [good]), "the drawing's drop was not finished")
        rc = prog.wait_exit(30)
        check(rc == 0, f"exit code {rc}, expected 0")
        check(read(good) == GOOD_OUT, "the dropped drawing was not converted")
        check(read(bad) == NO_ENDSEC, "the failed run's file changed")
    finally:
        prog.kill()


def case_tab_and_space_quit(display, exe, folder, _tool=None):
    """The keyboard alone ends the program: the grid has the focus first, so Space does nothing;
    Tab (or Shift+Tab) reaches the quit button and Space presses it."""
    display.start_window_manager(os.path.join(folder, "wm"))
    for keys in (["Tab", "space"], ["shift+Tab", "space"]):
        prog = Program(display, exe, [], folder)
        try:
            wid = find_window(display, WINDOW_CAPTION, prog=prog)
            display.run("xdotool", "windowactivate", "--sync", wid, check_rc=False)
            time.sleep(0.5)
            display.run("xdotool", "key", "--clearmodifiers", "space")
            time.sleep(0.5)
            check(prog.running(), "Space on the grid ended the program")
            for key in keys:
                display.run("xdotool", "key", "--clearmodifiers", key)
                time.sleep(0.2)
            rc = prog.wait_exit(15)
            check(rc == 0, f"{keys}: exit code {rc}, expected 0")
        finally:
            prog.kill()


DROP_CASES = {
    "dropped_files_convert": case_dropped_files_convert,
    "drop_onto_failed_run": case_drop_onto_failed_run,
    "tab_and_space_quit": case_tab_and_space_quit,
}

CASES = {
    "qt_options_are_plain_arguments": case_qt_options_are_plain_arguments,
    "converts_and_quits": case_converts_and_quits,
    "failure_stays_open_until_quit": case_failure_stays_open_until_quit,
    "error_box": case_error_box,
    "first_run_empty_hive": case_first_run_empty_hive,
    "maximised_window_comes_back": case_maximised_window_comes_back,
    "dword_x_error_box": case_dword_x_error_box,
    "stored_bounds_kept_in_range": case_stored_bounds_kept_in_range,
    "screen_sized_window_keeps_its_size": case_screen_sized_window_keeps_its_size,
    "opened_minimised_stores_normal_placement": case_opened_minimised_stores_normal_placement,
}


def main():
    names = list(CASES) + list(DROP_CASES)
    if len(sys.argv) not in (3, 4) or sys.argv[2] not in names:
        print(f"usage: {sys.argv[0]} <program> <{'|'.join(names)}> [<xdnd_drop>]", file=sys.stderr)
        return 2
    exe, name = os.path.abspath(sys.argv[1]), sys.argv[2]
    if name in DROP_CASES and len(sys.argv) != 4:
        print(f"{name} needs the drag source xdnd_drop", file=sys.stderr)
        return 2
    for tool in ("Xvfb", "xdotool", "xclip", "import", "openbox", "wmctrl", "xprop"):
        if shutil.which(tool) is None:
            print(f"missing tool: {tool} (scripts/setup.sh installs it)", file=sys.stderr)
            return 1
    display = Display()
    folder = tempfile.mkdtemp(prefix="pelko-e2e-")
    # The window's state goes to a per-user store; keep it out of the real user's folders.
    display.env["HOME"] = folder
    display.env["XDG_CONFIG_HOME"] = os.path.join(folder, "config")
    try:
        if name in DROP_CASES:
            DROP_CASES[name](display, exe, folder, os.path.abspath(sys.argv[3]))
        else:
            CASES[name](display, exe, folder)
    except Failure as e:
        print(f"FAIL {name}: {e}", file=sys.stderr)
        return 1
    finally:
        display.close()
        shutil.rmtree(folder, ignore_errors=True)
    print(f"ok {name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
