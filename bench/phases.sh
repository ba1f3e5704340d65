#!/usr/bin/env bash
# Phase times of the pair list's part of a conversion (bench_phases), side by side with an older
# bench_phases binary, alternating the order every round, each on a fresh copy of the drawing
# flushed to disk before it is timed. Prints the medians of each phase for both.
#
#   bench/phases.sh CURRENT_BENCH_PHASES BASELINE_BENCH_PHASES DRAWING.dxf [ROUNDS]
#
# Prefix with taskset -c 0,1 to pin everything to two cores.
set -euo pipefail
current=$1 baseline=$2 drawing=$3 rounds=${4:-9}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for ((i = 0; i < rounds; i++)); do
  order="current baseline"
  ((i % 2)) && order="baseline current"
  for name in $order; do
    cp "$drawing" "$work/w.dxf"
    sync
    bin=$current
    [ "$name" = baseline ] && bin=$baseline
    line=$("$bin" "$work/w.dxf")
    echo "$name $line"
  done
done >"$work/runs"
PYTHONPATH=$(dirname "$0") python3 - "$work/runs" <<'PY'
import sys
from medians import medians, read_runs
runs = read_runs(sys.argv[1], r"([a-z+-]+) ([0-9.]+)")
print(f"{'phase':14}" + "".join(f"{n:>10}" for n in ("baseline", "current", "ratio")))
for k in runs["current"][0]:
    m = medians(runs, k)
    b, c = m["baseline"], m["current"]
    print(f"{k:14}{b:10.1f}{c:10.1f}{(c / b if b else 0):10.2f}")
PY
