#!/usr/bin/env bash
# Carries a hive both ways between the Linux build (the hive file) and the Windows build (the
# registry under Wine) with the registry editor, and compares what each side then reads.
#
#   regedit_crosscheck.sh <Linux hive_tool> <Windows hive_tool.exe> <wine-run.sh>
#
# Windows to Linux: the Windows build writes a sample, "regedit /E" exports its key (UTF-16LE, as
# the registry editor saves), and that export is the Linux hive file. Linux to Windows: the Linux
# build writes the sample into its hive file, which is turned into UTF-16LE with a byte order mark
# (as the README says) and imported with "regedit /S". Each direction uses a key of its own.
set -euo pipefail
linux_tool=$1 windows_tool=$2 wine_run=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/pelko-regedit.XXXXXX")
base="Software\\PelkoCrossCheck\\$$-$RANDOM"
cleanup() {
  "$wine_run" reg delete "HKEY_CURRENT_USER\\$base" /f >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_CONFIG_HOME="$work/config"
hive="$XDG_CONFIG_HOME/registry/HKEY_CURRENT_USER.reg"
mkdir -p "$(dirname "$hive")"
# regedit takes a leading "/" for an option; it gets the file by its drive letter.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

compare() {  # <direction> <key>
  "$linux_tool" dump "$2" >"$work/linux.txt"
  "$wine_run" "$windows_tool" dump "$2" >"$work/windows.txt"
  if ! diff -u "$work/windows.txt" "$work/linux.txt"; then
    echo "FAIL $1: the two sides read different hives (- Windows, + Linux)"
    exit 1
  fi
  # The sample's 7 keys (its own included) and 14 values, all of them seen.
  [ "$(wc -l <"$work/linux.txt")" -eq 21 ] || { echo "FAIL $1: $(wc -l <"$work/linux.txt") lines"; cat "$work/linux.txt"; exit 1; }
  ls "$(dirname "$hive")" | grep -q unlesbar && { echo "FAIL $1: the hive file did not parse"; exit 1; }
  echo "ok $1"
}

# Windows to Linux.
key="$base\\ToLinux"
"$wine_run" "$windows_tool" write-sample "$key"
"$wine_run" regedit /E "$(windows_path "$work/export.reg")" "HKEY_CURRENT_USER\\$key"
head -c 2 "$work/export.reg" | od -An -tx1 | grep -q 'ff fe' || { echo "FAIL: the export is not UTF-16LE"; exit 1; }
cp "$work/export.reg" "$hive"
compare "Windows to Linux" "$key"

# Linux to Windows.
rm -f "$hive"
key="$base\\ToWindows"
"$linux_tool" write-sample "$key"
{ printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$hive"; } >"$work/import.reg"
"$wine_run" regedit /S "$(windows_path "$work/import.reg")"
compare "Linux to Windows" "$key"
