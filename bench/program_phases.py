#!/usr/bin/python3
"""Phase times of the whole window program, two builds side by side.

Usage: program_phases.py <program> <baseline program> <drawing.dxf> [rounds]

Both programs are built from trees that bench/phase_clocks.py gave phase clocks. Each round runs
both, the order swapped every round, each on a fresh copy of the drawing flushed to disk first,
with Qt's offscreen platform and a settings folder of its own; the harness takes the process's
start and exit, the program prints the rest. Prints the medians and ranges of each phase in ms:

  start-up     process start to FormCreate (libraries, Qt, the window built)
  load         FormCreate until the run has the loaded list: the form state's restore and the
               load, or with a load ahead the restore and the wait for it
  load itself  the load, on whichever thread made it, and how much of a load ahead was done
               before FormCreate
  scan         the section scan and the reference
  shift        the move of every entity
  save         format, write, flush, rename
  to destroy   after the save to the end of FormDestroy (grid colours, the window's flash, the
               form state written)
  exit         the end of FormDestroy to the process's exit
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
    need = ("form", "load0", "load1", "scan1", "shift1", "save1", "destroyed")
    if res.returncode != 0 or any(k not in marks for k in need):
        sys.exit(f"{program}: exit {res.returncode}, marks {sorted(marks)}")
    have = marks.get("loadtaken", marks["load1"])
    ahead = "loadtaken" in marks
    phases = {
        "start-up": marks["form"] - start,
        "load": have - marks["form"],
        "load itself": marks["load1"] - marks["load0"],
        "of it before FormCreate":
            max(0.0, min(marks["load1"], marks["form"]) - marks["load0"]) if ahead else 0.0,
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
