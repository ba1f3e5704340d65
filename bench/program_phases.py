#!/usr/bin/python3
"""Phase times of the whole window program, two builds side by side.

Usage: program_phases.py <program> <baseline program> <drawing.dxf> [rounds]

Both programs are built from trees that bench/phase_clocks.py gave phase clocks. Each round runs
both, the order swapped every round, each on a fresh copy of the drawing flushed to disk first,
with Qt's offscreen platform and a settings folder of its own; the harness takes the process's
start and exit, the program prints the rest. Prints the medians and ranges of each phase in ms:

  start-up   process start to the run's start (libraries, Qt, the window, the form state)
  load       the run's start until it has the loaded list (with a load ahead: the wait for it)
  load ahead the load on its own thread (load ahead only), and how much of it overlapped start-up
  scan       the section scan and the reference
  shift      the move of every entity
  save       format, write, flush, rename
  to destroy after the save to the end of FormDestroy (grid colours, the window's flash, the
             form state written)
  exit       the end of FormDestroy to the process's exit
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def run(program, drawing, work):
    target = os.path.join(work, "w.dxf")
    shutil.copyfile(drawing, target)
    os.sync()
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=work,
               XDG_CONFIG_HOME=os.path.join(work, "config"))
    start = time.time() * 1000
    res = subprocess.run([program, target], env=env, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE)
    end = time.time() * 1000
    marks = {}
    for line in res.stderr.decode(errors="replace").splitlines():
        parts = line.split()
        if len(parts) == 3 and parts[0] == "phase":
            marks.setdefault(parts[1], float(parts[2]))
    need = ("run", "load1", "scan1", "shift1", "save1", "destroyed")
    if res.returncode != 0 or any(k not in marks for k in need):
        sys.exit(f"{program}: exit {res.returncode}, marks {sorted(marks)}")
    have = marks.get("loadtaken", marks["load1"])
    phases = {
        "start-up": marks["run"] - start,
        "load": have - marks["run"],
        "load ahead": marks["load1"] - marks["load0"] if "loadtaken" in marks else 0.0,
        "of it during start-up":
            max(0.0, min(marks["load1"], marks["run"]) - marks["load0"])
            if "loadtaken" in marks else 0.0,
        "scan": marks["scan1"] - have,
        "shift": marks["shift1"] - marks["scan1"],
        "save": marks["save1"] - marks["shift1"],
        "to destroy": marks["destroyed"] - marks["save1"],
        "exit": end - marks["destroyed"],
        "whole run": end - start,
    }
    return phases


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    program, baseline, drawing = sys.argv[1:4]
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 9
    work = tempfile.mkdtemp(prefix="pelko-phases-")
    runs = {"baseline": [], "program": []}
    try:
        for r in range(rounds):
            order = ["program", "baseline"] if r % 2 == 0 else ["baseline", "program"]
            for name in order:
                runs[name].append(run(program if name == "program" else baseline, drawing, work))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{'phase':24}{'baseline':>22}{'program':>22}")
    for key in runs["program"][0]:
        cells = []
        for name in ("baseline", "program"):
            values = [p[key] for p in runs[name]]
            cells.append(f"{statistics.median(values):.1f} ({min(values):.0f}-{max(values):.0f})")
        print(f"{key:24}{cells[0]:>22}{cells[1]:>22}")


if __name__ == "__main__":
    main()
