#!/usr/bin/python3
"""Times the whole program against a translate-and-save with ezdxf and a plain copy.

Usage: bench_program.py <build dir> [--entities N | --drawing "GEN_DRAWING OPTIONS"] [--rounds R]
                        [--work DIR] [--baseline <older build dir>] [--no-ezdxf] [--binary]

--drawing hands its options to gen_drawing in place of --entities, for example the 20 MB drawing
of 2-D LINEs with LF line ends and bare codes whose reference has a Z:
    --drawing "--size-mb 20 --flat --ref-z 2.5 --lines-only --lf --bare-codes"

Side by side in one run: each round runs the jobs (the program, the batch command on the one file,
ezdxf, cp, and a copy flushed to disk, once with dd conv=fsync and once as cp then sync -f; with
--baseline also the older build's program and batch command) in a rotating order, each on a fresh
copy of one generated drawing (the copy itself is not timed). Wall time is taken around the whole
process, start to exit; peak memory is the "Maximum resident set size" of /usr/bin/time -v.
Prints the medians, the ratios and peak memory against the file size. With --binary the same
drawing is also written as binary DXF (bench/dxf_to_binary), and the program, the batch command
and cp then sync -f are timed on that too, in the same rounds (the jobs ending in "-bin").
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def timed(cmd, env=None):
    """(seconds, max RSS in KiB) of one run of cmd under /usr/bin/time -v."""
    with tempfile.NamedTemporaryFile("r", suffix=".time") as report:
        start = time.perf_counter()
        res = subprocess.run(["/usr/bin/time", "-v", "-o", report.name, *cmd], env=env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        seconds = time.perf_counter() - start
        if res.returncode != 0:
            sys.exit(f"{cmd[0]} failed ({res.returncode}): {res.stderr.decode(errors='replace')}")
        rss = None
        for line in report.read().splitlines():
            if "Maximum resident set size" in line:
                rss = int(line.rsplit(":", 1)[1])
        return seconds, rss


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--entities", type=int, default=200000)
    ap.add_argument("--drawing", default=None, help="gen_drawing's options, in place of --entities")
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--work", default=None, help="folder for the drawing and its copies")
    ap.add_argument("--baseline", default=None,
                    help="build dir of an older program, timed in the same rounds")
    ap.add_argument("--no-ezdxf", action="store_true", help="leave out the ezdxf job (slow)")
    ap.add_argument("--binary", action="store_true",
                    help="time the program, batch and cp+sync-f on the binary form too")
    args = ap.parse_args()

    program = os.path.join(args.build, "app", "Pelko_DXF_Umwandlung")
    batch = os.path.join(args.build, "app", "pelko-dxf-batch")
    generator = os.path.join(args.build, "bench", "gen_drawing")
    for exe in (program, batch, generator):
        if not os.access(exe, os.X_OK):
            sys.exit(f"missing {exe}: build the project first")

    work = args.work or tempfile.mkdtemp(prefix="pelko-bench-")
    os.makedirs(work, exist_ok=True)
    master = os.path.join(work, "drawing.dxf")
    shape = args.drawing.split() if args.drawing else ["--entities", str(args.entities)]
    subprocess.run([generator, *shape, master], check=True, stdout=subprocess.DEVNULL)
    size = os.path.getsize(master)
    print(f"drawing: gen_drawing {' '.join(shape)}, {size / 1e6:.1f} MB ({master})")

    master_bin = os.path.join(work, "drawing_bin.dxf")
    if args.binary:
        subprocess.run([os.path.join(args.build, "bench", "dxf_to_binary"), master, master_bin],
                       check=True)
        print(f"binary form: {os.path.getsize(master_bin) / 1e6:.1f} MB ({master_bin})")
    target = os.path.join(work, "work.dxf")
    copy_target = os.path.join(work, "copy.dxf")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=work,
               XDG_CONFIG_HOME=os.path.join(work, "config"))
    jobs = {
        "program": [program, target],
        "ezdxf": ["/usr/bin/python3", os.path.join(HERE, "ezdxf_shift.py"), target],
        "baseline": [os.path.join(args.baseline or "", "app", "Pelko_DXF_Umwandlung"), target],
        "batch": [batch, target],
        "base-batch": [os.path.join(args.baseline or "", "app", "pelko-dxf-batch"), target],
        "cp": ["cp", target, copy_target],
        # The program's save is flushed to disk before it replaces the drawing; this is the copy
        # that does the same.
        "cp+fsync": ["dd", f"if={target}", f"of={copy_target}", "bs=4M", "conv=fsync",
                     "status=none"],
        # The same with the tools a user has at hand: cp, then sync -f (syncfs of the file
        # system that holds the copy, so it also waits for whatever else is dirty there).
        "cp+sync-f": ["sh", "-c", 'cp "$0" "$1" && sync -f "$1"', target, copy_target],
    }
    if args.binary:
        jobs["program-bin"] = [program, target]
        jobs["batch-bin"] = [batch, target]
        jobs["cp+sync-f-bin"] = jobs["cp+sync-f"]
    if not args.baseline:
        del jobs["baseline"]
        del jobs["base-batch"]
    if args.no_ezdxf:
        del jobs["ezdxf"]
    names = list(jobs)
    times = {n: [] for n in names}
    rss = {n: [] for n in names}
    for r in range(args.rounds):
        order = names[r % len(names):] + names[:r % len(names)]
        for name in order:
            source = master_bin if name.endswith("-bin") else master
            shutil.copyfile(source, target)
            if os.path.exists(copy_target):
                os.remove(copy_target)
            # Start each job with no write-back of earlier rounds pending.
            os.sync()
            sec, kib = timed(jobs[name], env)
            if name in ("program", "baseline", "batch", "base-batch", "program-bin",
                        "batch-bin") and \
                    open(target, "rb").read() == open(source, "rb").read():
                sys.exit("the program left the drawing unchanged")
            times[name].append(sec)
            rss[name].append(kib)
        print(f"round {r + 1}: " + ", ".join(f"{n} {times[n][-1]:.3f} s" for n in names),
              flush=True)

    med = {n: statistics.median(times[n]) for n in names}
    print()
    print(f"{'job':10} {'median s':>9} {'best s':>8} {'worst s':>8} {'max RSS MB':>11} "
          f"{'RSS/file':>9}")
    for n in names:
        peak = max(rss[n]) * 1024
        print(f"{n:10} {med[n]:9.3f} {min(times[n]):8.3f} {max(times[n]):8.3f} {peak / 1e6:11.1f} "
              f"{peak / size:9.2f}")
    print()
    for n in [n for n in ("program", "baseline", "batch", "base-batch") if n in med]:
        if "ezdxf" in med:
            print(f"ezdxf / {n}: {med['ezdxf'] / med[n]:.1f}x")
        print(f"{n} / cp:    {med[n] / med['cp']:.1f}x")
        print(f"{n} / cp+fsync: {med[n] / med['cp+fsync']:.2f}x")
        print(f"{n} / cp+sync-f: {med[n] / med['cp+sync-f']:.2f}x")
        print(f"{n} peak RSS / file size: {max(rss[n]) * 1024 / size:.2f}")
    for n in [n for n in ("program-bin", "batch-bin") if n in med]:
        ascii_job = n[:-len("-bin")]
        print(f"{n} / cp+sync-f-bin: {med[n] / med['cp+sync-f-bin']:.2f}x")
        print(f"{n} / {ascii_job}: {med[n] / med[ascii_job]:.2f}x")
        print(f"{n} peak RSS / binary file size: "
              f"{max(rss[n]) * 1024 / os.path.getsize(master_bin):.2f}")
    if "baseline" in med:
        print(f"program / baseline: {med['program'] / med['baseline']:.2f}x")
        print(f"batch / base-batch: {med['batch'] / med['base-batch']:.2f}x")
    if not args.work:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
