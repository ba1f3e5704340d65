#!/usr/bin/env python3
"""End-to-end checks of the Windows build's window program under Wine, on a private Xvfb display.

Usage: e2e_win.py <Pelko_DXF_Umwandlung.exe> <win_window_probe.exe> <case> [<Linux build folder>]

Each case gets a Wine prefix and a wineserver of its own (so that the program's registry key is
the case's alone) and an X server of its own. What the program shows is read from its windows'
texts through win_window_probe.exe, a Windows program beside it; the screen through ImageMagick.
The folder case also needs the Linux build (its window program and its drawing generator).
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

# What the Linux harness already states of the program: its texts, colours and small drawings.
from e2e_program import (APP_TITLE, BUTTON_FACE, FORM_COLOUR, GOOD_IN, GOOD_OUT, LIME,  # noqa: E402
                         NO_ENDSEC, OLIVE, PANEL_COLOUR, RED, SEVEN, Failure, check, crlf, file_uri,
                         read, start_xvfb)
from e2e_program import WINDOW_CAPTION as CAPTION  # noqa: E402

MAIN_KEY = "HKCU\\Nimo-Programme\\Pelko_DXF\\Pelko_DXF_Main"
SAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples", "teil.dxf")


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)
    return path


def windows_path(path):
    """The Unix path as a Windows program names it: drive Z: is the root, "\\" separates."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Wine:
    """An X server and a Wine prefix of their own; the server and the prefix go at close."""

    def __init__(self, folder):
        self.xvfb, display = start_xvfb(keep_up=True)
        self.env = dict(os.environ, DISPLAY=display,
                        WINEPREFIX=os.path.join(folder, "prefix"), WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=")
        self.env.pop("WAYLAND_DISPLAY", None)
        os.makedirs(self.env["WINEPREFIX"])
        # One wineserver for the whole case. The prefix is made on this display: the desktop
        # process wineboot leaves running serves every later window, and one started without a
        # display would let no program create a window.
        subprocess.run(["wineserver", "-p"], env=self.env, check=True)
        subprocess.run(["wineboot", "--init"], env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=300, check=True)

    def start(self, exe, *args, cwd=None):
        return subprocess.Popen(["wine", exe, *args], cwd=cwd, env=self.env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)

    def run(self, *args, timeout=60, check_rc=True):
        # Output through a file: Wine's helper processes may hold a pipe open after the program.
        with tempfile.TemporaryFile() as out:
            res = subprocess.run(list(args), env=self.env, stdin=subprocess.DEVNULL, stdout=out,
                                 stderr=subprocess.DEVNULL, timeout=timeout)
            out.seek(0)
            data = out.read().replace(b"\r\n", b"\n").decode("utf-8", errors="replace")
        if check_rc and res.returncode != 0:
            raise Failure(f"{args[:3]} failed with {res.returncode}: {data}")
        return data

    def reg_query(self):
        """The program's key as {name: (type, data)}; {} when it is missing."""
        out = self.run("wine", "reg", "query", MAIN_KEY, check_rc=False)
        values = {}
        for line in out.splitlines():
            parts = line.split(None, 2)
            if len(parts) >= 2 and parts[1].startswith("REG_"):
                values[parts[0]] = (parts[1], parts[2] if len(parts) > 2 else "")
        return values

    def screenshot(self):
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env,
                              capture_output=True, timeout=30, check=True).stdout
        fields, pos = [], 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            start = pos
            while not data[pos:pos + 1].isspace():
                pos += 1
            fields.append(data[start:pos])
        check(fields[0] == b"P6" and fields[3] == b"255", "unexpected screenshot format")
        return int(fields[1]), int(fields[2]), data[pos + 1:]

    def close(self):
        subprocess.run(["wineserver", "-k"], env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        self.xvfb.terminate()
        try:
            self.xvfb.wait(5)
        except subprocess.TimeoutExpired:
            self.xvfb.kill()


class Case:
    def __init__(self, exe, probe, folder, linux_build):
        self.exe, self.probe, self.folder, self.linux_build = exe, probe, folder, linux_build
        self.wine = Wine(folder)

    def window_texts(self, caption=CAPTION, ms=30000, command="texts"):
        """[(class, text)] of the windows inside the top-level window of that caption."""
        out = self.wine.run("wine", self.probe, command, caption, str(ms), timeout=ms / 1000 + 30)
        return [tuple(line.split("\t", 1)) for line in out.splitlines() if "\t" in line]

    def label_text(self, want, ms=30000):
        """Waits until one window inside the main window shows want; returns all texts."""
        deadline = time.monotonic() + ms / 1000
        while True:
            texts = self.window_texts(ms=ms)
            if any(text == want for _, text in texts) or time.monotonic() > deadline:
                return texts
            time.sleep(0.3)

    def wait_exit(self, prog, timeout=60):
        try:
            return prog.wait(timeout)
        except subprocess.TimeoutExpired:
            prog.kill()
            raise Failure(f"the program did not end within {timeout} s")

    def close(self):
        self.wine.close()


def pixels(shot, colour, tolerance=0):
    width, height, rgb = shot
    n = 0
    r0, g0, b0 = colour
    for i in range(0, width * height * 3, 3):
        if abs(rgb[i] - r0) <= tolerance and abs(rgb[i + 1] - g0) <= tolerance and abs(rgb[i + 2] - b0) <= tolerance:
            n += 1
    return n


def case_converts_and_quits(c):
    """A drawing is converted, the program quits by itself with 0 and the registry holds the
    window's seven values, as text."""
    path = write(os.path.join(c.folder, "teil.dxf"), GOOD_IN)
    rc = c.wait_exit(c.wine.start(c.exe, windows_path(path)))
    check(rc == 0, f"exit code {rc}, expected 0")
    check(read(path) == GOOD_OUT, f"the file is {read(path)!r}")
    values = c.wine.reg_query()
    check(sorted(values) == sorted(SEVEN), f"the window's key holds {sorted(values)}")
    for name, (kind, data) in values.items():
        check(kind == "REG_SZ" and data.lstrip("-").isdigit(), f"{name} is {kind} {data!r}")
    check(values["S"][1] == "0", f"S is {values['S']}")
    check(values["BKColor"][1] == str(240 | 202 << 8 | 166 << 16), f"BKColor is {values['BKColor']}")


def case_failure_stays_open(c):
    """A failing drawing: the window stays open with the German status in its label, the file
    stays as it was, the screen shows the grid's colours; the quit button ends the program with 0."""
    path = write(os.path.join(c.folder, "offen.dxf"), NO_ENDSEC)
    prog = c.wine.start(c.exe, windows_path(path))
    try:
        texts = c.label_text("ENTITIES nicht gefunden")
        check(("FwWindow", "ENTITIES nicht gefunden") in texts, f"the window shows {texts}")
        # The 120-dpi design at Wine's 96 dpi: 415 x 415 outside becomes 332 x 332.
        left, top, right, bottom = (int(v) for v in dict(texts)["window"].split())
        check(abs(right - left - 332) <= 1 and abs(bottom - top - 332) <= 1,
              f"the window is {right - left} x {bottom - top}, expected 332 x 332")
        time.sleep(1)
        check(prog.poll() is None, "the program ended after a failed run")
        check(read(path) == NO_ENDSEC, "a failed run changed the file")
        shot = c.wine.screenshot()
        shot_copy = os.environ.get("PELKO_WIN_SCREENSHOT")
        if shot_copy:  # for the README: the same screen as a PNG
            subprocess.run(["import", "-window", "root", shot_copy], env=c.wine.env, check=True)
        # The form's own colour shows in the corner between the grid's scroll bars.
        for colour, name, least in ((OLIVE, "olive code 2", 50), (LIME, "lime ENTITIES", 500),
                                    (RED, "red POINT", 500), (PANEL_COLOUR, "the panel", 2000),
                                    (BUTTON_FACE, "the button face", 200), (FORM_COLOUR, "the form", 150)):
            n = pixels(shot, colour)
            check(n >= least, f"{name}: {n} pixels of {colour} on the screen, expected {least} or more")
        c.wine.run("wine", c.probe, "click", CAPTION, "10000")
        rc = c.wait_exit(prog, 30)
        check(rc == 0, f"exit code {rc} after the quit button, expected 0")
    finally:
        if prog.poll() is None:
            prog.kill()
    check(read(path) == NO_ENDSEC, "the file changed at shutdown")
    check(sorted(c.wine.reg_query()) == sorted(SEVEN), "the seven values were not saved after a failed run")


def case_dword_x_error_box(c):
    """A stored X of the wrong type: the error box (the error icon's message box with the
    application's title) says so, nothing is converted, the window stays open, and once the user
    closes it X is a text value again."""
    c.wine.run("wine", "reg", "add", MAIN_KEY, "/v", "X", "/t", "REG_DWORD", "/d", "100", "/f")
    path = write(os.path.join(c.folder, "teil.dxf"), GOOD_IN)
    prog = c.wine.start(c.exe, windows_path(path))
    try:
        texts = c.window_texts(caption=APP_TITLE, command="errorbox")
        want = "Ungültiger Datentyp für 'X'"
        shown = [text for cls, text in texts if cls == "Static" and want in text]
        check(shown, f"the error box shows {texts}")
        check(not shown[0].endswith("'."), "a full stop was added after the closing quote")
        check(any(cls == "Static(icon)" for cls, _ in texts), f"the error box has no icon: {texts}")
        check(any(cls == "Button" and text == "OK" for cls, text in texts), f"no OK button: {texts}")
        # The restore failed first thing, so the run never started: the label is as designed.
        texts = c.label_text("OK")
        check(("FwWindow", "OK") in texts, f"the window shows {texts}")
        time.sleep(1)
        check(prog.poll() is None, "the program ended after the error box")
        check(read(path) == GOOD_IN, "the file was converted although the restore failed")
        c.wine.run("wine", c.probe, "close", CAPTION, "10000")
        rc = c.wait_exit(prog, 30)
        check(rc == 0, f"exit code {rc}, expected 0")
    finally:
        if prog.poll() is None:
            prog.kill()
    check(read(path) == GOOD_IN, "the file changed at shutdown")
    values = c.wine.reg_query()
    check(values.get("X", ("",))[0] == "REG_SZ", f"X is {values.get('X')}")
    rc = c.wait_exit(c.wine.start(c.exe, windows_path(path)))
    check(rc == 0 and read(path) == GOOD_OUT, "the following start did not convert the file")


def case_folder_matches_linux(c):
    """One folder of varied drawings through the Windows and the Linux window program: every file
    the same bytes afterwards; those that fail stay as they were."""
    check(c.linux_build, "the Linux build's folder is needed")
    linux_exe = os.path.join(c.linux_build, "app", "Pelko_DXF_Umwandlung")
    gen = os.path.join(c.linux_build, "bench", "gen_drawing")
    src = os.path.join(c.folder, "src")
    os.makedirs(src)
    drawings = {}
    for name, entities, seed in (("gross.dxf", 20000, 1), ("Übersicht 日本.DXF", 300, 2), ("klein €.dxf", 5, 3)):
        subprocess.run([gen, "--entities", str(entities), "--seed", str(seed), os.path.join(src, name)],
                       check=True, stdout=subprocess.DEVNULL)
    shutil.copy(SAMPLE, os.path.join(src, "teil.dxf"))
    # LF line ends and 2-D entities, as other writers make them.
    write(os.path.join(src, "lf 2d.dxf"), b"0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\n2.5\n20\n-1\n0\nLINE\n10\n3\n20\n4\n"
                                          b"11\n5.5\n21\n6\n0\nENDSEC\n0\nEOF\n")
    converted = sorted(os.listdir(src))
    write(os.path.join(src, "ohne punkt.dxf"), crlf("0", "SECTION", "2", "ENTITIES", "0", "LINE", "10", "1",
                                                    "0", "ENDSEC", "0", "EOF"))
    write(os.path.join(src, "offen.dxf"), NO_ENDSEC)
    linux_dir, windows_dir = os.path.join(c.folder, "linux"), os.path.join(c.folder, "windows")
    shutil.copytree(src, linux_dir)
    shutil.copytree(src, windows_dir)
    linux_env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=os.path.join(c.folder, "config"))
    for name in converted:
        rc = subprocess.run([linux_exe, os.path.join(linux_dir, name)], env=linux_env, timeout=120,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
        check(rc == 0, f"Linux: {name}: exit code {rc}")
        rc = c.wait_exit(c.wine.start(c.exe, windows_path(os.path.join(windows_dir, name))), 120)
        check(rc == 0, f"Windows: {name}: exit code {rc}")
        check(read(os.path.join(src, name)) != read(os.path.join(windows_dir, name)), f"{name} was not converted")
        check(read(os.path.join(linux_dir, name)) == read(os.path.join(windows_dir, name)),
              f"{name}: the two builds wrote different bytes")
    for name, status in (("ohne punkt.dxf", "Justierpunkt nicht gefunden"), ("offen.dxf", "ENTITIES nicht gefunden")):
        prog = c.wine.start(c.exe, windows_path(os.path.join(windows_dir, name)))
        try:
            texts = c.label_text(status)
            check(any(text == status for _, text in texts), f"{name}: the window shows {texts}")
            c.wine.run("wine", c.probe, "close", CAPTION, "10000")
            check(c.wait_exit(prog, 30) == 0, f"{name}: exit code not 0")
        finally:
            if prog.poll() is None:
                prog.kill()
        check(read(os.path.join(windows_dir, name)) == read(os.path.join(src, name)), f"{name} was changed")


def x_window(c, caption=CAPTION, timeout=30):
    """The X window Wine shows the window of that caption in."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{caption}$"], env=c.wine.env,
                             capture_output=True, timeout=10).stdout.split()
        if ids:
            return ids[-1].decode()
        time.sleep(0.2)
    raise Failure(f"no X window named {caption!r}")


def case_dropped_files_convert(c):
    """Files dropped onto the window as a file manager drops them (Wine hands the window a
    WM_DROPFILES): started without a file, a failing drawing shows its status and pairs and stays
    as it was, a file that is no drawing gets the status of the command line, and of two drawings
    dropped at once the first is converted and the program quits."""
    check(c.linux_build, "the Linux build's folder is needed (its drag source xdnd_drop)")
    tool = os.path.join(c.linux_build, "tests", "e2e", "xdnd_drop")
    bad = write(os.path.join(c.folder, "offen.dxf"), NO_ENDSEC)
    text = write(os.path.join(c.folder, "notiz.txt"), GOOD_IN)
    good = write(os.path.join(c.folder, "Teil 1 Ä.dxf"), GOOD_IN)
    prog = c.wine.start(c.exe)
    try:
        texts = c.label_text("Fehlerhafter Dateiname")
        check(("FwWindow", "Fehlerhafter Dateiname") in texts, f"the window shows {texts}")
        wid = x_window(c)

        def drop(*paths):
            out = subprocess.run([tool, wid, "120", "160", "copy", *map(file_uri, paths)], env=c.wine.env,
                                 capture_output=True, timeout=30).stdout.decode()
            check("finished" in out, f"the drop of {paths}: {out!r}")

        drop(bad)
        texts = c.label_text("ENTITIES nicht gefunden")
        check(("FwWindow", "ENTITIES nicht gefunden") in texts, f"after the drop the window shows {texts}")
        check(prog.poll() is None and read(bad) == NO_ENDSEC, "the failing drawing changed or the program ended")
        time.sleep(0.5)
        shot = c.wine.screenshot()
        shot_copy = os.environ.get("PELKO_WIN_DROP_SCREENSHOT")
        if shot_copy:  # the window after the drop, for the documentation
            left, top, right, bottom = (int(v) for v in dict(texts)["window"].split())
            subprocess.run(["import", "-window", "root", "-crop", f"{right - left}x{bottom - top}+{left}+{top}",
                            "+repage", shot_copy], env=c.wine.env, check=True)
        for colour, name in ((LIME, "lime ENTITIES"), (RED, "red POINT")):
            check(pixels(shot, colour) >= 500, f"{name}: the dropped drawing's pairs are not shown")

        drop(text)
        texts = c.label_text("Datei nicht gefunden")
        check(("FwWindow", "Datei nicht gefunden") in texts, f"after the text file's drop the window shows {texts}")
        time.sleep(0.5)
        check(pixels(c.wine.screenshot(), RED) == 0, "the grid kept the colours of the drawing before")
        check(read(text) == GOOD_IN, "the text file changed")

        drop(good, bad)
        rc = c.wait_exit(prog, 60)
        check(rc == 0, f"exit code {rc}, expected 0")
    finally:
        if prog.poll() is None:
            prog.kill()
    check(read(good) == GOOD_OUT, f"the first dropped drawing is {read(good)!r}")
    check(read(bad) == NO_ENDSEC, "the second dropped drawing changed")


def case_tab_and_space_quit(c):
    """The keyboard alone ends the program, as on Linux: the grid has the focus first (Space does
    nothing there), Tab or Shift+Tab reaches the quit button and Space presses it."""
    for keys in (["tab", "space"], ["shift+tab", "space"]):
        prog = c.wine.start(c.exe)
        try:
            c.label_text("Fehlerhafter Dateiname")
            # The grid, the framework's own window class (the form itself would say "(form)").
            focus = c.wine.run("wine", c.probe, "focus", CAPTION, "10000").strip()
            check(focus == "FwWindow", f"the focus is first on {focus!r}, not on the grid")
            c.wine.run("wine", c.probe, "keys", CAPTION, "10000", "space")
            time.sleep(1)
            check(prog.poll() is None, "Space on the grid ended the program")
            c.wine.run("wine", c.probe, "keys", CAPTION, "10000", *keys)
            rc = c.wait_exit(prog, 30)
            check(rc == 0, f"{keys}: exit code {rc}, expected 0")
        finally:
            if prog.poll() is None:
                prog.kill()


CASES = {name[5:]: fn for name, fn in globals().items() if name.startswith("case_")}


def main():
    if len(sys.argv) not in (4, 5) or sys.argv[3] not in CASES:
        print(__doc__, file=sys.stderr)
        print("cases:", " ".join(CASES), file=sys.stderr)
        return 2
    exe, probe, name = sys.argv[1:4]
    linux_build = sys.argv[4] if len(sys.argv) == 5 else None
    folder = tempfile.mkdtemp(prefix="pelko-e2e-win.")
    case = None
    try:
        case = Case(exe, probe, folder, linux_build)
        CASES[name](case)
    except Failure as e:
        print(f"FAIL {name}: {e}")
        return 1
    finally:
        if case:
            case.close()
        shutil.rmtree(folder, ignore_errors=True)
    print(f"ok {name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
