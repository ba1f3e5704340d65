#!/usr/bin/env bash
# The data grid on a large SQLite table with two builds of bench_db_grid side by side, in the
# same run, alternating, several rounds: the way to compare two versions of the data layer on a
# shared, noisy machine. Prints each build's medians of the open with its first paint (and of the
# warm reopens), the drag
# of the slider to the end (median step) and the whole scroll to the end page by page, and the
# ratios of the second build to the first (below 1: the second is faster). The open is timed in
# four times as many runs of its own (STEPS 0), being the noisiest.
#
#   bench/db_grid_compare.sh FIRST_BENCH SECOND_BENCH [ROUNDS] [ROWS]
#
# The table is made once (bench/out/grid-ROWS.db) and read by both; the runs' logs go to
# bench/out/db_grid_compare, or to DB_GRID_LOGS when it is set (two comparisons at once).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
first=$1
second=$2
rounds=${3:-5}
rows=${4:-100000}
out="$top/bench/out"
mkdir -p "$out"
db="$out/grid-$rows.db"
export QT_QPA_PLATFORM=offscreen
[ -f "$db" ] || "$second" "$db" "$rows" 1 >/dev/null
logs="${DB_GRID_LOGS:-$out/db_grid_compare}"
rm -rf "$logs"
mkdir -p "$logs"
for ((r = 1; r <= rounds; r++)); do
  "$first" "$db" "$rows" >"$logs/first.$r" 2>/dev/null
  "$second" "$db" "$rows" >"$logs/second.$r" 2>/dev/null
done
# The open alone, a start of the program each: four times the rounds, as it is the noisiest.
for ((r = 1; r <= 4 * rounds; r++)); do
  "$first" "$db" "$rows" 0 >"$logs/first.open.$r" 2>/dev/null
  "$second" "$db" "$rows" 0 >"$logs/second.open.$r" 2>/dev/null
done
python3 - "$logs" "$rounds" "$first" "$second" <<'PY'
import re, statistics, sys
logs, rounds, names = sys.argv[1], int(sys.argv[2]), sys.argv[3:5]
def number(pattern, text):
    return float(re.search(pattern, text)[1])
def scroll(path):
    text = open(path).read()
    drags = re.findall(r"drag slider to end\s+\d+ steps\s+median\s+([\d.]+) ms", text)
    return {
        "drag to end, 1600x1000, median step (ms)": float(drags[-1]),
        "scroll to the end by pages (ms)": number(r"to the end: ([\d.]+) ms", text),
    }
def opening(path):
    text = open(path).read()
    return {
        "open with first paint (ms)": number(r"open with first paint: ([\d.]+) ms", text),
        "reopen with paint, median of 20 (ms)": number(r"reopen with paint: median ([\d.]+) ms", text),
    }
runs = {w: [opening(f"{logs}/{w}.open.{r}") for r in range(1, 4 * rounds + 1)] +
           [scroll(f"{logs}/{w}.{r}") for r in range(1, rounds + 1)] for w in ("first", "second")}
print(f"alternating; first = {names[0]}, second = {names[1]}")
print(f"{'median of':44} {'runs':>5} {'first':>10} {'second':>10} {'second/first':>13}")
for key in list(runs["first"][0]) + list(runs["first"][-1]):
    a = [x[key] for x in runs["first"] if key in x]
    b = [x[key] for x in runs["second"] if key in x]
    ma, mb = statistics.median(a), statistics.median(b)
    print(f"{key:44} {len(a):5} {ma:10.1f} {mb:10.1f} {mb / ma:13.2f}")
PY
