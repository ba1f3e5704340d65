#!/usr/bin/python3
"""Times pelko-dxf-batch against the window program started once per file.

Usage: bench_batch.py <build dir> [--small N] [--large N] [--rounds R] [--work DIR]

Two sets of generated drawings: --small drawings of 200 entities each and --large drawings of
200000 entities each (gen_drawing, a different seed per drawing). For each set, each round runs
three jobs in a rotating order, each on fresh copies of the set (copying and sync are not timed):
the window program (Qt's offscreen platform) once per file, one after the other, as a shop would
without the batch command; pelko-dxf-batch -j 1; pelko-dxf-batch with its default number of
workers (the machine's cores). Wall time around the whole job. After the first round the batch's
files are compared byte for byte with the window program's. Prints medians and ratios.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def make_set(generator, folder, count, entities):
    os.makedirs(folder)
    for i in range(count):
        subprocess.run([generator, "--entities", str(entities), "--seed", str(i + 1),
                        os.path.join(folder, f"z{i:04}.dxf")], check=True,
                       stdout=subprocess.DEVNULL)
    return sorted(os.path.join(folder, n) for n in os.listdir(folder))


def fresh_copy(master, target):
    shutil.rmtree(target, ignore_errors=True)
    shutil.copytree(master, target)
    os.sync()
    return sorted(os.path.join(target, n) for n in os.listdir(target))


def read_all(folder):
    return {n: open(os.path.join(folder, n), "rb").read() for n in sorted(os.listdir(folder))}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--small", type=int, default=1000)
    ap.add_argument("--large", type=int, default=20)
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--work", default=None)
    args = ap.parse_args()

    program = os.path.join(args.build, "app", "Pelko_DXF_Umwandlung")
    batch = os.path.join(args.build, "app", "pelko-dxf-batch")
    generator = os.path.join(args.build, "bench", "gen_drawing")
    for exe in (program, batch, generator):
        if not os.access(exe, os.X_OK):
            sys.exit(f"missing {exe}: build the project first")
    work = args.work or tempfile.mkdtemp(prefix="pelko-bench-batch-")
    os.makedirs(work, exist_ok=True)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=work,
               XDG_CONFIG_HOME=os.path.join(work, "config"))
    cores = os.cpu_count()

    sets = [("small", args.small, 200), ("large", args.large, 200000)]
    for set_name, count, entities in sets:
        master = os.path.join(work, f"{set_name}-master")
        files = make_set(generator, master, count, entities)
        size = sum(os.path.getsize(f) for f in files)
        print(f"{set_name}: {count} drawings of {entities} entities, {size / 1e6:.1f} MB in all",
              flush=True)
        target = os.path.join(work, f"{set_name}-work")

        def window():
            for f in sorted(os.listdir(target)):
                res = subprocess.run([program, os.path.join(target, f)], env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                if res.returncode != 0:
                    sys.exit(f"window program failed on {f}")

        def run_batch(jobs):
            def job():
                res = subprocess.run([batch, "-j", str(jobs), target], env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
                if res.returncode != 0:
                    sys.exit(f"batch failed ({res.returncode}): {res.stderr.decode()}")
            return job

        jobs = {"window per file": window, "batch -j 1": run_batch(1),
                f"batch -j {cores}": run_batch(cores)}
        names = list(jobs)
        times = {n: [] for n in names}
        outputs = {}
        for r in range(args.rounds):
            order = names[r % len(names):] + names[:r % len(names)]
            for name in order:
                fresh_copy(master, target)
                start = time.perf_counter()
                jobs[name]()
                times[name].append(time.perf_counter() - start)
                if r == 0:
                    outputs[name] = read_all(target)
            print(f"  round {r + 1}: " + ", ".join(f"{n} {times[n][-1]:.2f} s" for n in names),
                  flush=True)
        reference = outputs["window per file"]
        if reference == read_all(master):
            sys.exit("the window program changed nothing")
        for name in names[1:]:
            if outputs[name] != reference:
                sys.exit(f"{name} wrote other bytes than the window program")
        med = {n: statistics.median(times[n]) for n in names}
        print(f"  {'job':18} {'median s':>9} {'per file ms':>12} {'window / job':>13}")
        for n in names:
            print(f"  {n:18} {med[n]:9.3f} {med[n] / count * 1000:12.2f} "
                  f"{med[names[0]] / med[n]:13.1f}")
        print(f"  bytes identical to the window program's: yes ({count} files)", flush=True)
        shutil.rmtree(master, ignore_errors=True)
        shutil.rmtree(target, ignore_errors=True)
    if not args.work:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
