#!/usr/bin/env bash
# The program's job on the bundled sample: converts a copy of examples/teil.dxf (the sample itself
# is never rewritten) and shows the coordinate records before and after. Runs the program under
# Xvfb when there is no display. Exits with the program's status.
#
# Installs only what the Linux program needs (scripts/setup.sh --run) and builds only the program,
# without tests, benchmarks or fuzz targets, in a build folder of its own (build-run), so that
# scripts/test.sh's build folder keeps its tests.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh" --run
build="$top/build-run"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPELKO_BUILD_TESTS=OFF \
  -DPELKO_BUILD_BENCH=OFF -DPELKO_BUILD_FUZZ=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target Pelko_DXF_Umwandlung

work=$(mktemp -d "${TMPDIR:-/tmp}/pelko-run.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$top/examples/teil.dxf" "$work/teil.dxf"
cp "$top/examples/teil.dxf" "$work/vorher.dxf"

program="$build/app/Pelko_DXF_Umwandlung"
status=0
if [ -n "${DISPLAY:-}" ]; then
  "$program" "$work/teil.dxf" || status=$?
else
  xvfb-run -a "$program" "$work/teil.dxf" || status=$?
fi
echo "Pelko_DXF_Umwandlung exited with status $status"

# Side by side: every coordinate record (codes 10, 11, 20, 21, 30, 31) of the ENTITIES section
# that the run changed, with its record number.
/usr/bin/python3 - "$work/vorher.dxf" "$work/teil.dxf" <<'PY'
import sys

def pairs(path):
    lines = open(path, "rb").read().decode("latin-1").splitlines()
    return [(lines[i].strip(), lines[i + 1]) for i in range(0, len(lines) - 1, 2)]

before, after = pairs(sys.argv[1]), pairs(sys.argv[2])
if len(before) != len(after):
    sys.exit(f"record counts differ: {len(before)} before, {len(after)} after")
coords = {"10", "11", "20", "21", "30", "31"}
entity = ""
changed = 0
print(f"{'record':>7}  {'entity':8} {'code':>4}  {'before':>16}  {'after':>16}")
for i, ((code, old), (_, new)) in enumerate(zip(before, after)):
    if code == "0":
        entity = old
    if code in coords and old != new:
        changed += 1
        print(f"{i:7}  {entity:8} {code:>4}  {old:>16}  {new:>16}")
print(f"{changed} of {len(before)} records shifted")
PY
exit "$status"
