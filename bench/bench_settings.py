#!/usr/bin/python3
"""The form-state store's growing costs, two builds side by side.

Usage: bench_settings.py <before build dir> <after build dir> [--rounds N] [case ...]

Each case is the arguments of bench/bench_settings (see its head), e.g. "radio 2000" or
"save 45 new"; without any, a standard set. For every case and round both builds' bench_settings
run once each, in alternating order, so that both see the same machine load; each run is a fresh
process on a fresh hive. Prints the medians of both and their ratio (before / after).
"""

import argparse
import os
import statistics
import subprocess
import sys

CASES = ["radio 500", "radio 2000", "grid 100000", "grid 1000000", "save 45 new", "save 45 moved"]


def run(build, case):
    program = os.path.join(build, "bench", "bench_settings")
    res = subprocess.run([program, *case.split()], capture_output=True, text=True, timeout=900)
    if res.returncode != 0:
        sys.exit(f"{program} {case} failed ({res.returncode}): {res.stderr}")
    return float(res.stdout.strip())


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("before")
    ap.add_argument("after")
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("cases", nargs="*")
    args = ap.parse_args()
    builds = {"before": args.before, "after": args.after}
    print(f"{'case':16} {'before (ms)':>12} {'after (ms)':>12} {'ratio':>10}   median of {args.rounds} runs each")
    for case in args.cases or CASES:
        times = {name: [] for name in builds}
        for r in range(args.rounds):
            order = list(builds) if r % 2 == 0 else list(reversed(builds))
            for name in order:
                times[name].append(run(builds[name], case))
        med = {name: statistics.median(t) for name, t in times.items()}
        print(f"{case:16} {med['before']:12.1f} {med['after']:12.1f} {med['before'] / med['after']:9.1f}x",
              flush=True)


if __name__ == "__main__":
    main()
