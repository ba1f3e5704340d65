#!/usr/bin/python3
"""What the window's state between runs costs a run of the program on a tiny drawing.

Usage: bench_form_state.py <build dir> [--rounds N] [--drawing FILE] [--first-run] [--pad-mb MB]

Runs the real executable on Qt's offscreen platform, start to exit, converting a fresh copy of a
tiny drawing (examples/teil.dxf unless given) N times with the form-state store and N times with
it switched off (PELKO_BENCH_OHNE_FENSTERZUSTAND=1, read only by the program's two store hooks),
alternating, so that both see the same machine load. The store works on a hive file of its own
in a temporary XDG_CONFIG_HOME that persists across the rounds, as a user's does: every run with
the store restores the window from it and saves it back. With --first-run every run starts on an
empty hive instead, as a user's very first run does (the save then creates every value). With
--pad-mb the hive starts with about MB megabytes of other programs' keys, as a user's hive may
hold. Prints both medians, their difference and ratio.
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


def run_once(program, master, target, env):
    shutil.copyfile(master, target)
    start = time.perf_counter()
    res = subprocess.run([program, target], env=env, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE)
    seconds = time.perf_counter() - start
    if res.returncode != 0:
        sys.exit(f"the program failed ({res.returncode}): {res.stderr.decode(errors='replace')}")
    if open(target, "rb").read() == open(master, "rb").read():
        sys.exit("the program left the drawing unchanged")
    return seconds


def padded_hive(megabytes):
    """Other programs' keys, about megabytes of them, in the hive file's format."""
    parts = ["Windows Registry Editor Version 5.00\r\n\r\n"]
    size, k = 0, 0
    while size < megabytes << 20:
        block = f"[HKEY_CURRENT_USER\\Software\\Andere\\Key{k}]\r\n" + "".join(
            f'"Spalte{v}.Breite"="{k * 1000 + v}"\r\n' for v in range(200)) + "\r\n"
        parts.append(block)
        size += len(block)
        k += 1
    return "".join(parts).encode()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--rounds", type=int, default=20)
    ap.add_argument("--drawing", default=os.path.join(HERE, "..", "examples", "teil.dxf"))
    ap.add_argument("--first-run", action="store_true", help="every run on an empty hive")
    ap.add_argument("--pad-mb", type=int, default=0, help="other keys in the hive, in MB")
    args = ap.parse_args()

    program = os.path.join(args.build, "app", "Pelko_DXF_Umwandlung")
    if not os.access(program, os.X_OK):
        sys.exit(f"missing {program}: build the project first")
    work = tempfile.mkdtemp(prefix="pelko-bench-state-")
    try:
        target = os.path.join(work, "teil.dxf")
        base = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=work,
                    XDG_CONFIG_HOME=os.path.join(work, "config"))
        base.pop("PELKO_BENCH_OHNE_FENSTERZUSTAND", None)
        envs = {"with store": base, "store off": dict(base, PELKO_BENCH_OHNE_FENSTERZUSTAND="1")}
        times = {name: [] for name in envs}
        if args.pad_mb:
            os.makedirs(os.path.join(work, "config", "registry"))
            with open(os.path.join(work, "config", "registry", "HKEY_CURRENT_USER.reg"), "wb") as f:
                f.write(padded_hive(args.pad_mb))
        # One warm-up run each: page cache, and the hive file the later runs restore from.
        for env in envs.values():
            run_once(program, args.drawing, target, env)
        for r in range(args.rounds):
            names = list(envs) if r % 2 == 0 else list(reversed(envs))
            for name in names:
                if args.first_run and name == "with store":
                    shutil.rmtree(os.path.join(work, "config"), ignore_errors=True)
                times[name].append(run_once(program, args.drawing, target, envs[name]))
        hive = os.path.join(work, "config", "registry", "HKEY_CURRENT_USER.reg")
        if not os.path.exists(hive):
            sys.exit("no hive file was written: the store did not run")
        med = {name: statistics.median(t) for name, t in times.items()}
        print(f"drawing: {os.path.abspath(args.drawing)} ({os.path.getsize(args.drawing)} bytes), "
              f"{args.rounds} runs each" + (", each on an empty hive" if args.first_run else "") +
              (f", the hive holding {os.path.getsize(hive) / (1 << 20):.1f} MB" if args.pad_mb else ""))
        for name, t in times.items():
            print(f"{name:10} median {med[name] * 1000:7.1f} ms   min {min(t) * 1000:7.1f} ms   "
                  f"max {max(t) * 1000:7.1f} ms")
        diff = med["with store"] - med["store off"]
        print(f"the store adds {diff * 1000:.1f} ms to a run "
              f"({med['with store'] / med['store off']:.3f}x)")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
