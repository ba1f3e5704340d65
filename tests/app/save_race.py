#!/usr/bin/env python3
"""The save under attack: another program's save, and a kill, while the batch command converts.

Usage: save_race.py <pelko-dxf-batch[.exe]> <gen_drawing or -> <case> [options]

  --wine WINE_RUN   run the batch command (a Windows build) through this wine-run.sh
  --size-mb M       the drawing's size (default 4)
  --tries N         tries of the case (default 5)
  --seed S          the seed of the drawing and of every random moment (default 1)
  --lost-at-most K  editor_race: up to K tries may lose the other program's save (default 0)

editor_race: another program writes d.dxf.neu and renames it over d.dxf at a random moment while
the batch converts d.dxf. Afterwards d.dxf holds the other program's file untouched (the batch
refused, or it saved before the rename came), or our conversion of the other program's file (the
rename came before our load); never our conversion of the old content, which would mean the other
program's save is lost.

kill_loop: SIGKILL at a random moment of the save (once its temporary file is there). Afterwards
d.dxf holds the old drawing or the complete conversion, byte for byte; the next run converts it
(a converted drawing converts to the same bytes: its reference point is at the origin) and leaves
nothing beside it.

Windows has no call that swaps two names: its save checks the drawing and then replaces it with
one rename, and a rename by the other program that lands between the two is lost. The check
stands right before the rename, so that is rare, but a loop aimed at the save's moment can hit
it: the Windows build's tests allow one such try of five (--lost-at-most 1), and count it. Any
other outcome, and on Linux any loss at all, fails the case.

Both print their counts; any try that breaks the rule fails the case. The drawing comes from
bench's generator where one is given, otherwise from a small generator here.
"""

import argparse
import hashlib
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time


class Failure(Exception):
    pass


def python_drawing(path, size, seed):
    """A drawing of about size bytes: a reference POINT and LINEs, R12-like, CR LF."""
    rng = random.Random(seed)
    out = ["0\r\nSECTION\r\n2\r\nENTITIES\r\n",
           "0\r\nPOINT\r\n8\r\n0\r\n10\r\n12.5\r\n20\r\n-7.25\r\n30\r\n0.0\r\n"]
    total = sum(map(len, out))
    while total < size:
        line = ("0\r\nLINE\r\n8\r\n0\r\n10\r\n%.4f\r\n20\r\n%.4f\r\n30\r\n0.0\r\n"
                "11\r\n%.4f\r\n21\r\n%.4f\r\n31\r\n0.0\r\n" %
                tuple(rng.uniform(-1000, 1000) for _ in range(4)))
        out.append(line)
        total += len(line)
    out.append("0\r\nENDSEC\r\n0\r\nEOF\r\n")
    with open(path, "w", newline="") as f:
        f.write("".join(out))


def make_drawing(gen, path, size_mb, seed):
    if gen == "-":
        python_drawing(path, int(size_mb * (1 << 20)), seed)
    else:
        subprocess.run([gen, "--size-mb", str(size_mb), "--seed", str(seed), path], check=True,
                       capture_output=True, timeout=300)


def digest(path):
    try:
        with open(path, "rb") as f:
            return hashlib.sha256(f.read()).hexdigest()
    except FileNotFoundError:
        return None


class Batch:
    """The batch command on one drawing, natively or under Wine."""

    def __init__(self, exe, wine_run):
        self.exe = exe
        self.wine_run = wine_run

    def argv(self, path):
        if self.wine_run:
            return [self.wine_run, self.exe, "Z:" + path.replace("/", "\\")]
        return [self.exe, path]

    def start(self, path):
        return subprocess.Popen(self.argv(path), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                start_new_session=True)

    def run(self, path):
        p = self.start(path)
        out, err = p.communicate(timeout=600)
        return p.returncode, out.decode(errors="replace"), err.decode(errors="replace")

    def program_pid(self, proc):
        """The process that does the work: the batch itself, or under Wine the Windows program's
        process among the wrapper's descendants (None while it is not there yet)."""
        if not self.wine_run:
            return proc.pid
        name = os.path.basename(self.exe).lower()
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/stat") as f:
                    stat = f.read()
                with open(f"/proc/{entry}/cmdline", "rb") as f:
                    cmdline = f.read().decode(errors="replace").lower()
            except OSError:
                continue
            # Its session is the wrapper's (start_new_session), so no other run's is taken.
            fields = stat[stat.rfind(")") + 2:].split()
            if int(fields[3]) == proc.pid and name in cmdline and "wine-run" not in cmdline:
                return int(entry)
        return None


def ours(folder, name):
    """The batch's temporary files for name in folder."""
    return [e for e in os.listdir(folder)
            if e.startswith("." + name + ".") and (e.endswith(".tmp") or e.endswith(".neu"))]


def prepare(args, work):
    batch = Batch(os.path.abspath(args.batch), args.wine)
    original = os.path.join(work, "original.dxf")
    theirs = os.path.join(work, "theirs.dxf")
    make_drawing(args.gen, original, args.size_mb, args.seed)
    make_drawing(args.gen, theirs, args.size_mb, args.seed + 1000)
    expected = {}
    for label, src in (("old", original), ("theirs", theirs)):
        copy = os.path.join(work, "conv-" + label + ".dxf")
        shutil.copyfile(src, copy)
        start = time.monotonic()
        rc, out, err = batch.run(copy)
        expected[label + " converted"] = (digest(copy), time.monotonic() - start)
        if rc != 0 or ": OK" not in out:
            raise Failure(f"the batch does not convert the {label} drawing: {rc} {out} {err}")
        # How long a save lasts: from its temporary file on until it has taken the name.
        shutil.copyfile(src, copy + ".2.dxf")
        proc = batch.start(copy + ".2.dxf")
        name = os.path.basename(copy) + ".2.dxf"
        saving = wait_for_save(proc, work, name, 600)
        start = time.monotonic()
        while saving and ours(work, name) and proc.poll() is None:
            pass
        expected[label + " save"] = max(0.002, time.monotonic() - start)
        proc.communicate(timeout=600)
        # A converted drawing converts to the same bytes.
        rc, out, _ = batch.run(copy)
        if rc != 0 or digest(copy) != expected[label + " converted"][0]:
            raise Failure(f"the converted {label} drawing converts to other bytes: {out}")
    return batch, original, theirs, expected


def wait_for_save(proc, folder, name, limit):
    """Until the batch's temporary file for name is there (True) or the batch has ended."""
    end = time.monotonic() + limit
    while time.monotonic() < end:
        if ours(folder, name):
            return True
        if proc.poll() is not None:
            return False
    return False


def editor_race(args, work):
    batch, original, theirs, expected = prepare(args, work)
    rng = random.Random(args.seed)
    folder = os.path.join(work, "race")
    os.mkdir(folder)
    drawing = os.path.join(folder, "d.dxf")
    run_time = expected["old converted"][1]
    counts = {"refused, theirs kept": 0, "saved before theirs came": 0,
              "theirs converted": 0, "theirs lost between check and rename": 0}
    for attempt in range(args.tries):
        shutil.copyfile(original, drawing)
        shutil.copyfile(theirs, drawing + ".neu")
        proc = batch.start(drawing)
        # Half the tries at any moment of the run, half at any moment of the save.
        if attempt % 2 and wait_for_save(proc, folder, "d.dxf", run_time * 4 + 30):
            time.sleep(rng.uniform(0, expected["old save"]))
        else:
            time.sleep(rng.uniform(0, run_time))
        os.rename(drawing + ".neu", drawing)
        out, err = proc.communicate(timeout=600)
        out = out.decode(errors="replace")
        now = digest(drawing)
        refused = "wurde während der Umwandlung geändert" in out
        if now == digest(theirs):
            counts["refused, theirs kept" if refused else "saved before theirs came"] += 1
        elif now == expected["theirs converted"][0] and ": OK" in out:
            counts["theirs converted"] += 1
        elif (now == expected["old converted"][0] and
              counts["theirs lost between check and rename"] < args.lost_at_most):
            counts["theirs lost between check and rename"] += 1
        elif now == expected["old converted"][0]:
            raise Failure(f"try {attempt}: the other program's save is lost, our conversion of the "
                          f"old drawing is there; the batch said: {out.strip()}")
        else:
            raise Failure(f"try {attempt}: d.dxf holds something else ({now}); {out.strip()} "
                          f"{err.decode(errors='replace')}")
        left = sorted(os.listdir(folder))
        if left != ["d.dxf"]:
            raise Failure(f"try {attempt}: left beside the drawing: {left}")
    print("editor race:", args.tries, "tries;",
          "; ".join(f"{k}: {v}" for k, v in counts.items()))


def kill_loop(args, work):
    batch, original, _, expected = prepare(args, work)
    rng = random.Random(args.seed)
    folder = os.path.join(work, "kill")
    os.mkdir(folder)
    drawing = os.path.join(folder, "d.dxf")
    old = digest(original)
    converted = expected["old converted"][0]
    save_time = expected["old save"]
    # The first two count every try; the others say how many of them were not killed in the save,
    # and how many left a temporary file that the next run swept.
    counts = {"old drawing": 0, "conversion": 0, "killed before the save": 0, "after the run": 0,
              "leftovers swept": 0}
    for attempt in range(args.tries):
        shutil.copyfile(original, drawing)
        proc = batch.start(drawing)
        # Found first: under Wine a look through /proc takes longer than a small save.
        pid = None
        while pid is None and proc.poll() is None:
            pid = batch.program_pid(proc)
        started = wait_for_save(proc, folder, "d.dxf", expected["old converted"][1] * 4 + 60)
        if started:
            time.sleep(rng.uniform(0, save_time))
        if proc.poll() is not None:
            pid = None
        if pid is not None:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        proc.communicate(timeout=600)
        # Under Wine the wrapper may be gone before the Windows process has let go of its files.
        for _ in range(200):
            if pid is None or not os.path.exists(f"/proc/{pid}"):
                break
            time.sleep(0.05)
        now = digest(drawing)
        if now == old:
            counts["old drawing"] += 1
        elif now == converted:
            counts["conversion"] += 1
        else:
            raise Failure(f"try {attempt}: after the kill d.dxf is "
                          f"{'missing' if now is None else 'neither the old nor the new drawing'};"
                          f" beside it: {sorted(os.listdir(folder))}")
        if not started:
            counts["killed before the save"] += 1
        if pid is None:
            counts["after the run"] += 1
        counts["leftovers swept"] += bool(ours(folder, "d.dxf"))
        rc, out, err = batch.run(drawing)
        if rc != 0 or ": OK" not in out or digest(drawing) != converted:
            raise Failure(f"try {attempt}: the next run: {rc} {out.strip()} {err.strip()}")
        left = sorted(os.listdir(folder))
        if left != ["d.dxf"]:
            raise Failure(f"try {attempt}: after the next run, beside the drawing: {left}")
    print("kill loop:", args.tries, "tries;", "; ".join(f"{k}: {v}" for k, v in counts.items()))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("batch")
    parser.add_argument("gen")
    parser.add_argument("case", choices=["editor_race", "kill_loop"])
    parser.add_argument("--wine")
    parser.add_argument("--size-mb", type=float, default=4)
    parser.add_argument("--tries", type=int, default=5)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--lost-at-most", type=int, default=0)
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="pelko-race.")
    try:
        {"editor_race": editor_race, "kill_loop": kill_loop}[args.case](args, work)
    except Failure as e:
        print("FAILED:", e, file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
