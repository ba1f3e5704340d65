#!/usr/bin/env python3
"""The Windows batch command under Wine, in a console as users start it.

Usage: batch_wine_console.py <pelko-dxf-batch.exe> <wine-run.sh> <case>

Wine gives a program started on a terminal a console of its own (its conhost draws it on the
terminal), so GetConsoleMode holds for the standard handles there and the program writes through
WriteConsoleW, as in cmd.exe.

wildcard_and_umlauts: "*.dxf" is expanded by the program itself (cmd.exe does not), without the
short-name match of "teil.dxf1" and without hidden names; names with umlauts and CJK signs come
out right on the console, and as UTF-8 into a file.
interrupted_midway: Wine turns SIGINT into the console's Ctrl-C event; in the middle of 2,000
drawings the run stops as on Linux, and ends with 0xC000013A (of which a Linux parent sees the low
byte, 0x3A). Ctrl-C typed on the terminal does not reach a program that reads no console input
under Wine 8, so the signal stands in for it.
"""

import os
import pty
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import e2e_program as e2e  # noqa: E402

from e2e_program import Failure, check  # noqa: E402


def wine_env(prefix):
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    return env


def run_on_console(cmd, cwd, env, stdout_file=None, stop_after=None):
    """Runs cmd on a pseudo-terminal (its standard output into stdout_file when given). With
    stop_after, sends SIGINT once the file holds that many lines. Returns exit code and what the
    terminal got."""
    master, slave = pty.openpty()
    out = open(stdout_file, "wb") if stdout_file else slave
    proc = subprocess.Popen(cmd, cwd=cwd, env=env, stdin=slave, stdout=out, stderr=slave)
    os.close(slave)
    if stdout_file:
        out.close()
    rc, shown, sent = e2e.follow_terminal(proc, master, stdout_file, stop_after or 0,
                                          (lambda: proc.send_signal(signal.SIGINT))
                                          if stop_after else None, seconds=150, poll=0.01)
    check(not stop_after or sent, "the run ended before it could be stopped")
    return rc, shown.decode("utf-8", "replace")


def case_wildcard_and_umlauts(exe, env, work):
    for name in ("Bär 日本.dxf", "zwei.DXF", "teil.dxf1", ".versteckt.dxf", "notiz.txt"):
        e2e.write_fixture(work, name, e2e.GOOD_IN)
    rc, shown = run_on_console(["wine", exe, "-n", "*.dxf"], work, env)
    want = ["Bär 日本.dxf: OK", "zwei.DXF: OK",
            "2 Dateien: 2 umwandelbar, 0 nicht umwandelbar; Probelauf, nichts gespeichert"]
    for line in want:
        check(line in shown, f"the console does not show {line!r}: {shown[-400:]!r}")
    check("teil.dxf1" not in shown and "versteckt" not in shown, f"wrong files: {shown!r}")
    check(rc == 0, f"exit code {rc}")
    report = work + ".bericht"  # outside the folder the patterns look at
    rc, shown = run_on_console(["wine", exe, "-n", "-q", "*.dxf", "B?r *"], work, env, report)
    check(e2e.read(report) == "2 Dateien: 2 umwandelbar, 0 nicht umwandelbar; 1 Datei mehrfach "
          "erreicht und nur einmal geprüft; Probelauf, nichts gespeichert\n".encode(),
          f"report into a file: {e2e.read(report)!r}")
    rc, shown = run_on_console(["wine", exe, "-n", "B?r *"], work, env, report)
    check(e2e.read(report) == "Bär 日本.dxf: OK\n1 Datei: 1 umwandelbar, 0 nicht umwandelbar; "
          "Probelauf, nichts gespeichert\n".encode(), f"UTF-8 into a file: {e2e.read(report)!r}")
    os.remove(report)


def case_interrupted_midway(exe, env, work):
    names = [f"z{i:04}.dxf" for i in range(2000)]
    for name in names:
        e2e.write_fixture(work, name, e2e.GOOD_IN)
    report = os.path.join(work, "bericht.txt")
    rc, shown = run_on_console(["wine", exe, "-j", "2", "z*.dxf"], work, env, report,
                               stop_after=100)
    lines = e2e.read(report).decode().splitlines()
    done = lines[:-1]
    check(done == [f"{n}: OK" for n in names[:len(done)]], f"report: {done[:3]} ... {done[-3:]}")
    left = len(names) - len(done)
    want = (f"{len(done)} Dateien: {len(done)} umgewandelt, 0 nicht umgewandelt; abgebrochen, "
            f"{left} Dateien nicht begonnen")
    check(left > 0 and lines[-1] == want, f"summary {lines[-1]!r}, expected {want!r}")
    check(rc == 0xC000013A & 0xFF, f"exit code {rc}, expected the low byte of 0xC000013A")
    for i, name in enumerate(names):
        got = e2e.read(os.path.join(work, name))
        check(got == (e2e.GOOD_OUT if i < len(done) else e2e.GOOD_IN), f"{name}: wrong content")
    tmp = [n for n in os.listdir(work) if n.endswith(".tmp")]
    check(tmp == [], f"temporary files left: {tmp[:5]}")


CASES = {"wildcard_and_umlauts": case_wildcard_and_umlauts,
         "interrupted_midway": case_interrupted_midway}


def main():
    if len(sys.argv) != 4 or sys.argv[3] not in CASES:
        print(f"usage: {sys.argv[0]} <pelko-dxf-batch.exe> <wine-run.sh> <{'|'.join(CASES)}>",
              file=sys.stderr)
        return 2
    exe, wine_run, name = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
    # The prefix wine-run.sh uses, made ready by it (under its lock) if it is not yet.
    subprocess.run([wine_run, "cmd", "/c", "exit"], capture_output=True, timeout=300)
    prefix = os.environ.get("PELKO_WINEPREFIX") or os.path.join(
        os.path.dirname(os.path.abspath(wine_run)), "wineprefix")
    work = tempfile.mkdtemp(prefix="pelko-wine-batch-")
    try:
        CASES[name](exe, wine_env(prefix), work)
    except (Failure, subprocess.SubprocessError) as e:
        print(f"FAIL {name}: {e}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"ok {name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
