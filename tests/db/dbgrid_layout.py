#!/usr/bin/env python3
"""A form with a data grid keeps the column layout the user made with the mouse.

Usage: dbgrid_layout.py [--wine] <dbgrid_probe>

Makes a table "Teile" in an SQLite file in a temporary folder and starts dbgrid_probe on it on a
private Xvfb display. The user widens column "Farbe" by 60 pixels (its divider dragged) and drags
"Name" behind "Menge", with xdotool's mouse (the X server's test input, as a real mouse): on Linux
on Qt's header, openbox managing the window; in the Windows build (--wine, Wine on a display of
its own) on the list view's header. The form is closed (the store writes),
started again, and must come up with the columns in the new order and widths. A picture of the
screen is taken of each start; the folder is printed.
"""

import os
import sqlite3
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
from e2e_program import Display, Failure, check  # noqa: E402

DESIGNED = "Name:100,Farbe:100,Menge:100"
MADE = "Farbe:160,Menge:100,Name:100"


def make_table(path):
    db = sqlite3.connect(path)
    db.execute("CREATE TABLE Teile (id INTEGER PRIMARY KEY, Name TEXT, Farbe TEXT, Menge INTEGER)")
    db.executemany("INSERT INTO Teile (Name, Farbe, Menge) VALUES (?, ?, ?)",
                   [(f"Teil {i}", ["rot", "grün", "blau"][i % 3], i * 7) for i in range(1, 201)])
    db.commit()
    db.close()


class Run:
    """One start of the probe; its output lines are read from a file as they come."""

    def __init__(self, env, command, folder, name):
        self.out_path = os.path.join(folder, name + ".out")
        self.stop = os.path.join(folder, name + ".stop")
        self.out = open(self.out_path, "wb")
        self.proc = subprocess.Popen(command + [self.stop], env=env, stdin=subprocess.DEVNULL,
                                     stdout=self.out, stderr=subprocess.STDOUT)

    def lines(self):
        with open(self.out_path, "rb") as f:
            return f.read().replace(b"\r\n", b"\n").decode("utf-8", "replace").splitlines()

    def last(self, kind):
        found = [line[len(kind) + 1:] for line in self.lines() if line.startswith(kind + " ")]
        return found[-1] if found else None

    def wait_for(self, kind, want=None, timeout=60):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            got = self.last(kind)
            if got is not None and (want is None or got == want):
                return got
            check(self.proc.poll() is None, f"the probe ended early: {self.lines()}")
            time.sleep(0.1)
        raise Failure(f"no {kind} {want or ''} within {timeout} s; output: {self.lines()}")

    def close(self, timeout=60):
        open(self.stop, "w").close()
        try:
            self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            raise Failure("the probe did not close")
        self.out.close()
        check("closed" in self.lines(), f"the probe did not end its run: {self.lines()}")


def shoot(env, path):
    subprocess.run(["import", "-window", "root", path], env=env, check=True, timeout=30)


def xdrag(env, x0, x1, y):
    """A press at (x0, y), a move in ten steps to (x1, y), the release there."""
    def xdotool(*args):
        subprocess.run(["xdotool", *args], env=env, check=True, timeout=10)
    xdotool("mousemove", str(x0), str(y), "mousedown", "1")
    for i in range(1, 11):
        xdotool("mousemove", str(x0 + (x1 - x0) * i // 10), str(y))
        time.sleep(0.03)
    xdotool("mouseup", "1")
    time.sleep(0.3)


def main():
    wine = sys.argv[1] == "--wine"
    probe = sys.argv[2] if wine else sys.argv[1]
    folder = tempfile.mkdtemp(prefix="pelko-dbgrid-layout.")
    print(f"pictures and logs in {folder}")
    db = os.path.join(folder, "teile.db")
    make_table(db)
    home = os.path.join(folder, "home")
    os.makedirs(home)
    if wine:
        import e2e_win  # the Wine set-up of the end-to-end tests
        host = e2e_win.Wine(folder)
        env = host.env
        command = ["wine", probe, db]
    else:
        host = Display()
        host.start_window_manager(home)
        env = dict(host.env, XDG_CONFIG_HOME=os.path.join(home, "config"))
        command = [probe, db]
    try:
        first = Run(env, command, folder, "first")
        check(first.wait_for("layout") == DESIGNED, f"designed layout: {first.last('layout')}")
        time.sleep(1.0)  # the window has its place
        x, y, height = map(int, first.wait_for("header").split())
        mid = y + height // 2
        # Farbe's right divider (100 + 100) 60 pixels on, then Name's title behind Menge.
        xdrag(env, x + 199, x + 259, mid)
        first.wait_for("layout", "Name:100,Farbe:160,Menge:100", timeout=10)
        xdrag(env, x + 50, x + 350, mid)
        first.wait_for("layout", MADE, timeout=30)
        time.sleep(0.5)
        shoot(env, os.path.join(folder, "first.png"))
        first.close()

        second = Run(env, command, folder, "second")
        got = second.wait_for("layout")
        time.sleep(1.0)
        shoot(env, os.path.join(folder, "second.png"))
        second.close()
        check(got == MADE, f"the layout after the restart is {got}, not {MADE}")
        print(f"layout made by the mouse and found again after the restart: {got}")
        print(f"pictures: {folder}/first.png {folder}/second.png")
        return 0
    except Failure as e:
        print(f"FAILED: {e}")
        return 1
    finally:
        host.close()


if __name__ == "__main__":
    sys.exit(main())
