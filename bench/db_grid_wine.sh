#!/usr/bin/env bash
# The data grid's benchmark of the Windows build under Wine side by side with the Linux build's:
# both builds of bench_db_grid run alternating, several rounds, on the same table
# (bench/db_grid_compare.sh), the Windows one on a private Xvfb display of 1920x1200 (so that the
# 1600x1000 window fits) and in the Wine prefix PELKO_WINEPREFIX (required: a prefix of your own).
#
#   PELKO_WINEPREFIX=... bench/db_grid_wine.sh LINUX_BENCH WINDOWS_BENCH.exe [ROUNDS] [ROWS]
#
# The logs go to bench/out/db_grid_wine.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
: "${PELKO_WINEPREFIX:?a Wine prefix of your own}"
linux=$1
windows=$(realpath "$2")
rounds=${3:-5}
rows=${4:-100000}
work=$(mktemp -d)
exec {fd}>"$work/display"
Xvfb -displayfd "$fd" -screen 0 1920x1200x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=:$(tr -d '\n' <"$work/display")
cat >"$work/bench_db_grid_wine" <<WRAP
#!/bin/sh
DISPLAY=$display WINEPREFIX=$PELKO_WINEPREFIX WINEDEBUG=-all exec wine "$windows" "\$@"
WRAP
chmod +x "$work/bench_db_grid_wine"
# One wineserver for all the runs (it may be up already).
DISPLAY=$display WINEPREFIX=$PELKO_WINEPREFIX wineserver -p || true
# Wine's first start in the prefix, outside the figures.
"$work/bench_db_grid_wine" "$top/bench/out/grid-$rows.db" "$rows" 0 >/dev/null 2>&1 || true
DB_GRID_LOGS="$top/bench/out/db_grid_wine" "$top/bench/db_grid_compare.sh" "$linux" "$work/bench_db_grid_wine" "$rounds" "$rows"
