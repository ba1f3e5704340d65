#!/usr/bin/env bash
# The load alone (bench_load), side by side with an older bench_load binary, alternating the
# order every round. Prints the medians over the rounds of each binary's median load (wall and
# CPU time).
#
#   bench/load.sh CURRENT_BENCH_LOAD BASELINE_BENCH_LOAD DRAWING.dxf [THREADS] [ROUNDS] [LOADS]
#
# LOADS loads are timed in each process (default 5); THREADS as for bench_load (default 1).
set -euo pipefail
current=$1 baseline=$2 drawing=$3 threads=${4:-1} rounds=${5:-15} loads=${6:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for ((i = 0; i < rounds; i++)); do
  order="current baseline"
  ((i % 2)) && order="baseline current"
  for name in $order; do
    bin=$current
    [ "$name" = baseline ] && bin=$baseline
    echo "$name $("$bin" "$drawing" "$threads" "$loads")"
  done
done >"$work/runs"
PYTHONPATH=$(dirname "$0") python3 - "$work/runs" <<'PY'
import sys
from medians import medians, read_runs
runs = read_runs(sys.argv[1], r"([a-z_]+)=([0-9.]+)")
med = medians(runs, "load_median_s")
best = medians(runs, "load_min_s")
cpu = medians(runs, "cpu_median_s")
for n in ("current", "baseline"):
    print(f"{n}: load median {med[n]:.4f} s, median of fastest {best[n]:.4f} s, "
          f"CPU median {cpu[n]:.4f} s, pieces {int(runs[n][0]['pieces'])}, {len(runs[n])} rounds")
print(f"current / baseline: median {med['current'] / med['baseline']:.3f}, "
      f"fastest {best['current'] / best['baseline']:.3f}, CPU {cpu['current'] / cpu['baseline']:.3f}")
PY
