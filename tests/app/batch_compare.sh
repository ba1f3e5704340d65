#!/usr/bin/env bash
# The batch command of the Windows build converts a folder of drawings exactly as the Linux build
# does: the same bytes in every file, the same outcome for every file, the same exit code.
#
#   batch_compare.sh <Linux pelko-dxf-batch> <Linux gen_drawing> <pelko-dxf-batch.exe> <wine-run.sh>
#
# The folder holds generated drawings of several sizes, the sample drawing, names with umlauts
# and signs beyond Latin-1, a subfolder, an upper-case extension, and files that must stay as they
# are: no reference point, no closed ENTITIES section, an empty file, a text file. Each build
# converts its own copy, in a folder whose name the ANSI code page cannot spell, so that the
# Windows build must take it from its UTF-16 command line; it gets the folder by drive letter and
# "\" (a leading "/" is an option there, which the last check shows).
set -euo pipefail
linux_batch=$1 gen_drawing=$2 windows_batch=$3 wine_run=$4
sample=$(cd "$(dirname "$0")/../.." && pwd)/examples/teil.dxf
work=$(mktemp -d "${TMPDIR:-/tmp}/pelko-batch.XXXXXX")
trap 'rm -rf "$work"' EXIT

src="$work/src"
mkdir -p "$src/Unterordner Größe"
"$gen_drawing" --entities 20000 --seed 1 "$src/gross.dxf" >/dev/null
"$gen_drawing" --entities 300 --seed 2 "$src/Unterordner Größe/Übersicht 日本.DXF" >/dev/null
"$gen_drawing" --entities 5 --seed 3 "$src/klein €.dxf" >/dev/null
cp "$sample" "$src/teil.dxf"
printf '0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nLINE\r\n10\r\n1\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n' >"$src/ohne punkt.dxf"
printf '0\nSECTION\n2\nENTITIES\n0\nPOINT\n10\n1\n20\n2\n30\n3\n0\nEOF\n' >"$src/offen.dxf"
: >"$src/leer.dxf"
cp "$sample" "$src/teil.txt"

linux="$work/linux 日本"
windows="$work/windows 日本"
cp -a "$src" "$linux"
cp -a "$src" "$windows"
windows_dir="Z:${windows//\//\\}"

set +e
(cd "$work" && "$linux_batch" -j 2 "linux 日本") >"$work/linux.out" 2>&1
linux_rc=$?
"$wine_run" "$windows_batch" -j 2 "$windows_dir" >"$work/windows.out" 2>&1
windows_rc=$?
set -e

fail=0
if ! diff -r "$linux" "$windows"; then
  echo "FAIL: the two builds left different files"
  fail=1
fi
if cmp -s "$src/gross.dxf" "$linux/gross.dxf" || cmp -s "$src/gross.dxf" "$windows/gross.dxf"; then
  echo "FAIL: the drawings were not converted at all"
  fail=1
fi
cmp -s "$src/teil.txt" "$windows/teil.txt" || { echo "FAIL: a text file was changed"; fail=1; }
cmp -s "$src/ohne punkt.dxf" "$windows/ohne punkt.dxf" || { echo "FAIL: a failed file was changed"; fail=1; }
# The report lines, each build's folder taken off the front and the separators made alike
# (the report writes a "\" as "\\").
sed -e 's|^linux 日本/||' "$work/linux.out" | sort >"$work/linux.lines"
sed -e "s|^Z:.*\\\\\\\\windows 日本\\\\\\\\||" -e 's|\\\\|/|g' "$work/windows.out" | sort >"$work/windows.lines"
if ! diff -u "$work/linux.lines" "$work/windows.lines"; then
  echo "FAIL: the reports differ (- Linux, + Windows)"
  fail=1
fi
if [ "$linux_rc" != "$windows_rc" ]; then
  echo "FAIL: exit codes differ: Linux $linux_rc, Windows $windows_rc"
  fail=1
fi
[ "$fail" -eq 0 ] || { echo "--- Linux"; cat "$work/linux.out"; echo "--- Windows"; cat "$work/windows.out"; exit 1; }

# "/" marks an option on Windows: an unknown one is a usage error there, and nothing is touched.
set +e
"$wine_run" "$windows_batch" /x "$windows_dir" >"$work/slash.out" 2>&1
slash_rc=$?
set -e
if [ "$slash_rc" != 2 ] || ! grep -q 'unbekannte Option „/x“' "$work/slash.out"; then
  echo "FAIL: \"/x\" is not an option on Windows (exit code $slash_rc)"; cat "$work/slash.out"; exit 1
fi
diff -r "$linux" "$windows" >/dev/null || { echo "FAIL: the usage error changed files"; exit 1; }
echo "ok: $(ls -R "$linux" | grep -ci '\.dxf$') drawings, identical bytes, exit code $linux_rc"
