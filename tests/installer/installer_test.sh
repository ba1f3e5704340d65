#!/usr/bin/env bash
# The setup program under Wine, each case in a fresh prefix of its own: a silent install puts the
# programs, the Start-menu entry and the keys of "Open with" in place, the installed batch command
# converts a folder, and a silent uninstall takes away every file and key the installation made
# and nothing else (the registry and the file tree compared with what they were before).
#
#   installer_test.sh <case> <setup program> <wine-run.sh> <the build's pelko-dxf-batch.exe>
#                     <window: 1 when the window program is in the setup program, else 0>
#
# Cases (what is there before, how it is installed):
#   all_users_beside_cad  .dxf belongs to a CAD program (its default and its OpenWithProgids entry);
#                         installed as Wine's administrator, so for all users
#   current_user_fresh    nothing of .dxf, not even HKEY_CURRENT_USER\Software\Classes or the user's
#                         programs folder; /CurrentUser, installed twice (an update)
#   all_users_fresh       nothing of .dxf in HKEY_LOCAL_MACHINE: the keys made there go again
#   all_users_empty_keys  an empty .dxf\OpenWithProgids that some other program made: it stays;
#                         the user leaves a file in the program's folder
# and the refusals, each compared with the registry and drive C as they were before the attempt:
#   while_running         an update and an uninstall while the window program and then the batch
#                         command of the installation run: exit code 32, nothing changed
#   elsewhere             a folder that cannot be made and one where a file cannot be written:
#                         exit code 29, no entry, no link, no keys, no file left; a second folder
#                         while one is installed: exit code 1638
#   both_modes            for one user, then for all users (refused; updated where it is when no
#                         mode is asked for), and the other way round
set -Eeuo pipefail
# A step that fails without a message of its own still says where the test ended.
trap 'echo "FAIL ($case): line $LINENO: \"$BASH_COMMAND\" ended with $?"' ERR
case=$1 setup=$2 wine_run=$3 built_batch=$4 window=$5
sample=$(cd "$(dirname "$0")/../.." && pwd)/examples/teil.dxf
work=$(mktemp -d "${TMPDIR:-/tmp}/pelko-setup.XXXXXX")
export PELKO_WINEPREFIX="$work/prefix"
support=$(cd "$(dirname "$0")/../support" && pwd)
xvfb_pid="" running_pid="" display=""
cleanup() {
  [ -z "$running_pid" ] || kill "$running_pid" 2>/dev/null || true
  WINEPREFIX="$PELKO_WINEPREFIX" wineserver -k >/dev/null 2>&1 || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL ($case): $*"; exit 1; }
winpath() { printf 'Z:%s' "${1//\//\\}"; }
wine() { "$wine_run" "$@"; }
# The uninstaller copies itself to the temporary folder and returns at once; the copy does the
# work. Waiting for the prefix's server to end waits for every program of the prefix.
# Only a wait: what the programs did is checked afterwards, so a server that is already gone (or
# that wineserver cannot reach) ends the wait rather than the test.
settle() { WINEPREFIX="$PELKO_WINEPREFIX" wineserver -w || true; }
# The window program needs a display under Wine (wine-run.sh takes it away from console
# programs): a private Xvfb, started on the first call by the harness's own start-up
# (tests/support/start_xvfb.py). The prefix's programs must have ended first: a window program
# joining a Wine session begun without a display gets no windows (and ends without converting).
# Output goes to a file, not through the pipe to CTest, which Wine's helper programs would hold
# open.
start_display() {
  settle
  if [ -z "$xvfb_pid" ]; then
    read -r display xvfb_pid < <(python3 "$support/start_xvfb.py") || true
    [ -n "$xvfb_pid" ] || fail "Xvfb did not start"
  fi
}
wine_on_display() {
  start_display
  DISPLAY="$display" WINEPREFIX="$PELKO_WINEPREFIX" WINEDEBUG=-all \
    WINEDLLOVERRIDES="mscoree,mshtml=" timeout 120 /usr/bin/wine "$@" >"$work/window.out" 2>&1
}

# The data of one value as reg prints it ("(Default)" for the key's default value); fails when
# the key or the value is missing (reg shows a missing default value as "(value not set)").
reg_value() {  # <key> <value name>
  local out
  if [ "$2" = "(Default)" ]; then out=$(wine reg query "$1" /ve 2>/dev/null) || return 1
  else out=$(wine reg query "$1" /v "$2" 2>/dev/null) || return 1; fi
  printf '%s\n' "$out" | NAME=$2 awk -F '    ' '
    $2 == ENVIRON["NAME"] && !($2 == "(Default)" && $4 == "(value not set)") { print $4; found = 1 }
    END { exit !found }'
}
expect_value() {  # <key> <value name> <data>
  local got
  got=$(reg_value "$1" "$2") || fail "no value \"$2\" in $1"
  [ "$got" = "$3" ] || fail "$1 \"$2\" is \"$got\", not \"$3\""
}
key_exists() { wine reg query "$1" >/dev/null 2>&1; }

# Everything of the prefix that an installation could leave behind: both hives' keys and values
# as the registry editor exports them, and the list of files and folders on drive C (the
# temporary folders left out, where Wine and NSIS come and go).
snapshot() {  # <name>
  local hive
  for hive in HKEY_LOCAL_MACHINE HKEY_CURRENT_USER; do
    wine regedit /E "$(winpath "$work/$1.$hive.reg")" "$hive"
    iconv -f UTF-16LE -t UTF-8 "$work/$1.$hive.reg" | tr -d '\r' >"$work/$1.$hive.txt"
  done
  (cd "$PELKO_WINEPREFIX/drive_c" &&
     find . -path ./windows/temp -prune -o -path './users/*/Temp' -prune -o -print |
     LC_ALL=C sort) \
    >"$work/$1.files"
}
# Wine makes the display adapter's keys anew (new names, new dates) each time it starts without a
# display; a program that starts on a display may list the system's fonts anew, and the service
# manager counts its starts in ServiceCurrent (both seen on a loaded machine). They are no business
# of the setup program. The program's settings are compared
# on their own: the window program, run through "Open with", keeps its window's place there.
volatile='^\[(HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\'
volatile+='((Class|Video)\\|ServiceCurrent\])|'
volatile+='HKEY_LOCAL_MACHINE\\Software\\(Wow6432Node\\)?Microsoft\\Windows( NT)?\\CurrentVersion'
volatile+='\\(Fonts|FontSubstitutes)\]|HKEY_CURRENT_USER\\Software\\Wine\\Fonts(\]|\\)|'
volatile+='HKEY_CURRENT_USER\\Nimo-Programme)'
compare_snapshots() {  # <before> <after> [expected file-list diff]
  local hive
  for hive in HKEY_LOCAL_MACHINE HKEY_CURRENT_USER; do
    if ! diff -u <(strip_volatile "$work/$1.$hive.txt") <(strip_volatile "$work/$2.$hive.txt") \
        >"$work/reg.diff"; then
      cat "$work/reg.diff"
      fail "$hive is not as it was before the installation (- before, + after)"
    fi
  done
  diff "$work/$1.files" "$work/$2.files" | grep '^[<>]' >"$work/files.diff" || true
  if [ "$(cat "$work/files.diff")" != "${3:-}" ]; then
    cat "$work/files.diff"
    fail "drive C is not as it was before the installation (< before, > after)"
  fi
}
# Drops the volatile keys with their values (a key's values follow its [line] up to the next one).
strip_volatile() {
  VOLATILE=$volatile awk '/^\[/ { skip = ($0 ~ ENVIRON["VOLATILE"]) } !skip' "$1"
}

# Where a mode installs (HKEY_LOCAL_MACHINE: for all users): folder, unix_folder, start_menu and
# other, the hive of the other mode.
locate() {  # <root>
  if [ "$1" = HKEY_LOCAL_MACHINE ]; then
    folder='C:\Program Files\Pelko DXF-Umwandlung'
    unix_folder="$PELKO_WINEPREFIX/drive_c/Program Files/Pelko DXF-Umwandlung"
    start_menu="$PELKO_WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
    other=HKEY_CURRENT_USER
  else
    local user_dir profile
    user_dir=$(cd "$PELKO_WINEPREFIX/drive_c/users" && ls -d */ | grep -v '^Public/$' | head -n 1)
    user_dir=${user_dir%/}
    folder="C:\\users\\$user_dir\\AppData\\Local\\Programs\\Pelko DXF-Umwandlung"
    profile="$PELKO_WINEPREFIX/drive_c/users/$user_dir/AppData"
    unix_folder="$profile/Local/Programs/Pelko DXF-Umwandlung"
    start_menu="$profile/Roaming/Microsoft/Windows/Start Menu/Programs"
    other=HKEY_LOCAL_MACHINE
  fi
}
# The files an installation puts into its folder, as ls sorts them in the C locale.
expected="Deinstallieren.exe LICENSE.txt pelko-dxf-batch.exe pelko-dxf.ico"
[ "$window" = 0 ] || expected="Deinstallieren.exe LICENSE.txt Pelko_DXF_Umwandlung.exe ${expected#* * }"
uninst_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\PelkoDXFUmwandlung'

# Runs the setup program (a copy in $work) silently with the given options and fails unless it
# ends with the exit code given. Wine hands a Windows exit code on to Linux in its low 8 bits
# (1638 arrives as 102). Wine quotes an argument with a blank, and a quoted /D= is no /D=: the
# folders given here have none.
# Exit code 1 is NSIS's own, given before or instead of the script's decision (the script ends
# every refusal with a code of its own and never with 1). Under Wine on a loaded machine a run ended
# with it now and then, in the setup program and in the uninstaller alike, having changed nothing;
# such a run is tried once more, and what the next snapshot finds still decides the test.
nsis_run() {  # <what> <command>...
  local what=$1 rc=0
  shift
  "$@" || rc=$?
  if [ "$rc" -eq 1 ]; then
    echo "note ($case): $what ended with NSIS's own exit code 1; tried once more" >&2
    rc=0
    "$@" || rc=$?
  fi
  return "$rc"
}
expect_setup() {  # <exit code> <option>...
  local want=$(($1 & 255)) rc=0
  shift
  nsis_run "setup /S $*" wine "$(winpath "$work/setup.exe")" /S "$@" >"$work/setup.out" 2>&1 \
    || rc=$?
  grep '^note (' "$work/setup.out" || true
  [ "$rc" -eq "$want" ] || { cat "$work/setup.out"; fail "setup /S $* ended with $rc, not $want"; }
}
# The installed files' contents, beside the snapshot's names.
sums() { (cd "$unix_folder" && md5sum -- *) 2>/dev/null || true; }

mkdir -p "$PELKO_WINEPREFIX"
wine cmd /c exit >/dev/null 2>&1
settle
cp "$setup" "$work/setup.exe"

# The program's settings, which the uninstaller must leave alone.
settings='HKEY_CURRENT_USER\Nimo-Programme'
wine reg add "$settings\Pelko_DXF\Pelko_DXF_Main" /v Left /d 120 /f >/dev/null
export_settings() {  # <file>
  wine regedit /E "$(winpath "$1")" "$settings"
  iconv -f UTF-16LE -t UTF-8 "$1" | tr -d '\r'
}
# A program of the installation, started from its folder and left running (the window program
# stays open when it has no drawing; the batch command blocks on its report to a pipe that nobody
# reads). Returns once the program has mapped its file, from when Windows guards it.
run_program() {  # <output file> <exe> <argument>...
  local out=$1 exe=$2 unix_exe
  shift 2
  unix_exe="$unix_folder/$exe"
  if [ "$exe" = Pelko_DXF_Umwandlung.exe ]; then
    start_display
    DISPLAY="$display" WINEPREFIX="$PELKO_WINEPREFIX" WINEDEBUG=-all \
      WINEDLLOVERRIDES="mscoree,mshtml=" /usr/bin/wine "$folder\\$exe" "$@" \
      >"$out" 2>"$work/running.err" &
  else
    WINEPREFIX="$PELKO_WINEPREFIX" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
      /usr/bin/wine "$folder\\$exe" "$@" >"$out" 2>"$work/running.err" &
  fi
  running_pid=$!
  for _ in $(seq 300); do
    grep -qF "$unix_exe" "/proc/$running_pid/maps" 2>/dev/null && return 0
    kill -0 "$running_pid" 2>/dev/null || break
    sleep 0.1
  done
  cat "$work/running.err"
  fail "$exe did not start (or ended at once)"
}
stop_program() {
  kill "$running_pid" 2>/dev/null || true
  wait "$running_pid" 2>/dev/null || true
  running_pid=""
  settle
}

# The silent uninstaller run in its folder: "_?=" must be the last thing on the command line and
# unquoted, which only a batch file's line passes on as it is.
uninstall_in_place() {
  printf '@"%s\\Deinstallieren.exe" /S _?=%s\r\n@exit /b %%errorlevel%%\r\n' "$folder" "$folder" \
    >"$work/uninstall.cmd"
  wine cmd /c "$(winpath "$work/uninstall.cmd")"
}
# A silent uninstall as a caller that needs its result runs one: a copy of the uninstaller outside
# the installation, told where the installation is and waited for, so that its exit code is its
# own. Started from the folder, the uninstaller would only start a copy in the temporary folder and
# return; its exit code then says only whether that start worked (a loaded machine once gave 1
# there, with the uninstall never run).
uninstall() {
  rm -rf "$work/un" && mkdir "$work/un"
  cp "$unix_folder/Deinstallieren.exe" "$work/un/"
  printf '@"%s" /S _?=%s\r\n@exit /b %%errorlevel%%\r\n' \
    "$(winpath "$work/un/Deinstallieren.exe")" "$folder" >"$work/uninstall.cmd"
  nsis_run "the silent uninstall" wine cmd /c "$(winpath "$work/uninstall.cmd")" \
    || fail "the silent uninstall failed ($?)"
}
# An update and an uninstall while a program of the installation runs change nothing and say so
# with their exit code; the uninstaller's own is seen only when it runs in place (_?=), as it
# otherwise hands over to a copy of itself and returns at once.
while_running() {
  locate HKEY_LOCAL_MACHINE
  snapshot before
  expect_setup 0
  settle
  snapshot installed
  sums >"$work/installed.sums"
  local programs=(pelko-dxf-batch.exe) exe rc
  [ "$window" = 0 ] || programs=(Pelko_DXF_Umwandlung.exe pelko-dxf-batch.exe)
  for exe in "${programs[@]}"; do
    if [ "$exe" = pelko-dxf-batch.exe ]; then
      # A pipe of one page (F_SETPIPE_SZ), held open here and never read: 150 report lines fill it.
      mkdir "$work/viele"
      for i in $(seq -w 150); do cp "$sample" "$work/viele/zeichnung_$i.dxf"; done
      mkfifo "$work/report"
      exec 3<>"$work/report"
      python3 -c 'import fcntl; fcntl.fcntl(3, 1031, 4096)'
      run_program "$work/report" "$exe" -j 1 "$(winpath "$work/viele")"
    else
      run_program "$work/running.out" "$exe"
    fi
    expect_setup 32
    rc=0
    uninstall_in_place >"$work/uninstall.out" 2>&1 || rc=$?
    [ "$rc" -eq 32 ] || fail "the uninstaller ended with $rc while $exe ran, not 32"
    [ -f "$unix_folder/$exe" ] || fail "the uninstaller removed $exe while it ran"
    stop_program
    [ "$exe" != pelko-dxf-batch.exe ] || exec 3<&-
    snapshot now
    compare_snapshots installed now
    sums | diff - "$work/installed.sums" || fail "installed files changed while $exe ran"
  done
  expect_setup 0  # the same update, now that nothing runs
  settle
  uninstall
  settle
  snapshot after
  compare_snapshots before after
  echo "ok $case: neither update nor uninstall while ${programs[*]} ran changed anything"
}

# A folder the installation cannot make (a file stands where a folder above it would be), and one
# where a file cannot be written (a folder stands in its place): no entry, no link, no key, and
# none of the files copied so far stays. Then a second folder while one is installed.
elsewhere() {
  locate HKEY_LOCAL_MACHINE
  echo belegt >"$work/belegt"
  local partial="$PELKO_WINEPREFIX/drive_c/Teilweise"
  mkdir -p "$partial/LICENSE.txt"
  snapshot before
  expect_setup 29 "/D=$(winpath "$work/belegt")\\Pelko"
  settle
  snapshot now
  compare_snapshots before now
  [ "$(cat "$work/belegt")" = belegt ] || fail "the file in the way changed"
  expect_setup 29 '/D=C:\Teilweise'
  settle
  snapshot now
  compare_snapshots before now
  expect_setup 0
  settle
  snapshot installed
  expect_setup 1638 '/D=C:\Anderswo'
  settle
  snapshot now
  compare_snapshots installed now
  [ ! -e "$PELKO_WINEPREFIX/drive_c/Anderswo" ] || fail "C:\\Anderswo was made"
  expect_value "HKLM\\$uninst_key" InstallLocation "$folder"
  uninstall
  settle
  snapshot after
  compare_snapshots before after
  echo "ok $case: no folder, a file in the way, a second folder: refused, nothing left"
}

# One installation per user: for one user, then for all (refused), then without a mode (the one
# for the user updated where it is); and the other way round.
both_modes() {
  snapshot before
  expect_setup 0 /CurrentUser
  settle
  locate HKEY_CURRENT_USER
  snapshot mine
  sums >"$work/mine.sums"
  expect_setup 1638 /AllUsers
  settle
  snapshot now
  compare_snapshots mine now
  expect_setup 0
  settle
  snapshot now
  compare_snapshots mine now
  sums | diff - "$work/mine.sums" || fail "the update changed the files"
  ! key_exists "HKLM\\$uninst_key" || fail "registered for all users as well"
  uninstall
  settle
  snapshot now
  compare_snapshots before now

  expect_setup 0
  settle
  locate HKEY_LOCAL_MACHINE
  expect_value "HKLM\\$uninst_key" InstallLocation "$folder"
  snapshot all
  expect_setup 1638 /CurrentUser
  settle
  snapshot now
  compare_snapshots all now
  uninstall
  settle
  snapshot after
  compare_snapshots before after
  echo "ok $case: for one user and for all users, never both"
}

case $case in
  while_running|elsewhere|both_modes) "$case"; exit 0 ;;
esac

case $case in
  all_users_beside_cad)
    root=HKEY_LOCAL_MACHINE flags=()
    wine reg add 'HKLM\Software\Classes\.dxf' /ve /d AcmeCAD.Drawing /f >/dev/null
    wine reg add 'HKLM\Software\Classes\.dxf\OpenWithProgids' /v AcmeCAD.Drawing /d '' /f >/dev/null
    ;;
  current_user_fresh)
    root=HKEY_CURRENT_USER flags=(/CurrentUser)
    ! key_exists 'HKCU\Software\Classes' || fail "a fresh prefix has HKCU\\Software\\Classes"
    ! compgen -G "$PELKO_WINEPREFIX/drive_c/users/*/AppData/Local/Programs" >/dev/null \
      || fail "a fresh prefix already has the user's programs folder"
    ;;
  all_users_fresh)
    root=HKEY_LOCAL_MACHINE flags=()
    ! key_exists 'HKLM\Software\Classes\.dxf' || fail "a fresh prefix has .dxf"
    ;;
  all_users_empty_keys)
    root=HKEY_LOCAL_MACHINE flags=()
    wine reg add 'HKLM\Software\Classes\.dxf\OpenWithProgids' /f >/dev/null
    ! reg_value 'HKLM\Software\Classes\.dxf' "(Default)" >/dev/null || fail "reg made a default"
    ;;
  *) fail "unknown case" ;;
esac
settle
snapshot before

wine "$(winpath "$work/setup.exe")" /S "${flags[@]}" || fail "the silent install failed ($?)"
[ "$case" != current_user_fresh ] || wine "$(winpath "$work/setup.exe")" /S "${flags[@]}" \
  || fail "installing again over the first installation failed ($?)"
settle

locate "$root"

# The programs and what belongs to them, nothing more.
got=$(cd "$unix_folder" 2>/dev/null && ls | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//') \
  || fail "nothing in $folder"
[ "$got" = "$expected" ] || fail "$folder holds \"$got\", not \"$expected\""
if [ "$case" = all_users_fresh ]; then
  version=${setup##*/pelko-dxf-umwandlung-}
  python3 "$(dirname "$0")/check_resources.py" setup "$unix_folder/Deinstallieren.exe" \
    "${version%-win64.exe}" || fail "the uninstaller's resources"
fi

uninst="$root\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\PelkoDXFUmwandlung"
expect_value "$uninst" DisplayName "Pelko DXF-Umwandlung"
expect_value "$uninst" InstallLocation "$folder"
expect_value "$uninst" UninstallString "\"$folder\\Deinstallieren.exe\""
expect_value "$uninst" QuietUninstallString "\"$folder\\Deinstallieren.exe\" /S"
! key_exists "$other\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\PelkoDXFUmwandlung" \
  || fail "registered in $other as well"

classes="$root\\Software\\Classes"
app="$classes\\Applications\\Pelko_DXF_Umwandlung.exe"
command="\"$folder\\Pelko_DXF_Umwandlung.exe\" \"%1\""
if [ "$window" = 1 ]; then
  [ -f "$start_menu/Pelko DXF-Umwandlung.lnk" ] || fail "no Start-menu entry in $start_menu"
  expect_value "$app\\shell\\open\\command" "(Default)" "$command"
  expect_value "$app\\SupportedTypes" .dxf ""
  expect_value "$classes\\NimoProgramme.PelkoDXF.1\\shell\\open\\command" "(Default)" "$command"
  reg_value "$classes\\.dxf\\OpenWithProgids" NimoProgramme.PelkoDXF.1 >/dev/null \
    || fail "the ProgID is not listed under .dxf\\OpenWithProgids"
else
  [ ! -e "$start_menu/Pelko DXF-Umwandlung.lnk" ] || fail "a Start-menu entry without the program"
  ! key_exists "$classes\\NimoProgramme.PelkoDXF.1" || fail "a ProgID without the window program"
  ! key_exists "$app" || fail "\"Open with\" without the window program"
fi
# Never the default for .dxf: the CAD program keeps it, and where there was none there is none.
if [ "$case" = all_users_beside_cad ]; then
  expect_value "$classes\\.dxf" "(Default)" AcmeCAD.Drawing
  reg_value "$classes\\.dxf\\OpenWithProgids" AcmeCAD.Drawing >/dev/null \
    || fail "the CAD program's entry is gone"
elif reg_value "$classes\\.dxf" "(Default)" >/dev/null; then
  fail "the installation made itself the default for .dxf"
fi

# The installed batch command converts a folder exactly as the build's own does.
mkdir -p "$work/src/Unterordner"
cp "$sample" "$work/src/teil.dxf"
cp "$sample" "$work/src/Unterordner/Übersicht.DXF"
printf '0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nLINE\r\n10\r\n1\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n' \
  >"$work/src/ohne punkt.dxf"
cp -a "$work/src" "$work/installed"
cp -a "$work/src" "$work/built"
set +e
wine "$folder\\pelko-dxf-batch.exe" -j 2 "$(winpath "$work/installed")" >"$work/installed.out" 2>&1
installed_rc=$?
wine "$built_batch" -j 2 "$(winpath "$work/built")" >"$work/built.out" 2>&1
built_rc=$?
set -e
cat "$work/installed.out"
# One drawing has no reference point: exit code 1 from both.
[ "$installed_rc" -eq 1 ] && [ "$built_rc" -eq 1 ] \
  || fail "exit codes $installed_rc (installed) and $built_rc (built), not 1"
! cmp -s "$work/src/teil.dxf" "$work/installed/teil.dxf" || fail "the installed batch did nothing"
cmp -s "$work/src/ohne punkt.dxf" "$work/installed/ohne punkt.dxf" || fail "a failed drawing changed"
diff -r "$work/built" "$work/installed" || fail "the installed and the built batch left other files"
[ "$(grep -c ': OK$' "$work/installed.out")" -eq 2 ] || fail "not two drawings reported OK"

if [ "$window" = 1 ]; then
  # What Explorer runs for "Open with": the ProgID's open command. For all users through the
  # shell, as Explorer does; Wine's shell reads only HKEY_LOCAL_MACHINE's classes, so for one user
  # the command line as the registry holds it, "%1" taken by the drawing. The window program stays
  # open when it cannot convert; the time limit ends the test instead of the wait.
  # In a folder with a blank, which only a quoted "%1" passes on whole.
  drawing="$work/Meine Zeichnungen/offen.dxf"
  mkdir "$work/Meine Zeichnungen"
  cp "$sample" "$drawing"
  if [ "$root" = HKEY_LOCAL_MACHINE ]; then
    wine_on_display start /wait /progIDOpen NimoProgramme.PelkoDXF.1 "$(winpath "$drawing")" \
      || fail "the ProgID's command failed or did not end ($?)"
  else
    line=$(reg_value "$classes\\NimoProgramme.PelkoDXF.1\\shell\\open\\command" "(Default)")
    [[ $line =~ ^\"([^\"]+)\"\ \"%1\"$ ]] || fail "the ProgID's command is \"$line\""
    wine_on_display "${BASH_REMATCH[1]}" "$(winpath "$drawing")" \
      || fail "the ProgID's command failed or did not end ($?)"
  fi
  settle
  cmp -s "$drawing" "$work/installed/teil.dxf" \
    || fail "the ProgID's command did not convert the drawing as the batch command does"
fi

# The user's own file in the program's folder stays, and so does the folder that holds it.
[ "$case" != all_users_empty_keys ] || echo "eigene Notiz" >"$unix_folder/Notizen.txt"
export_settings "$work/settings.reg" >"$work/settings.before"
uninstall
settle

export_settings "$work/settings.reg" >"$work/settings.after"
grep -q '^"Left"=' "$work/settings.after" || fail "the program's settings are gone"
diff -u "$work/settings.before" "$work/settings.after" || fail "the uninstaller changed settings"
if [ "$case" = all_users_empty_keys ]; then
  [ "$(ls "$unix_folder")" = Notizen.txt ] || fail "left in the folder: $(ls "$unix_folder")"
  rel=${unix_folder#"$PELKO_WINEPREFIX/drive_c"}
  snapshot after
  compare_snapshots before after "$(printf '> .%s\n> .%s/Notizen.txt' "$rel" "$rel")"
else
  snapshot after
  compare_snapshots before after
fi
converted="the batch command"
[ "$window" = 0 ] || converted="the batch command and the ProgID's command"
echo "ok $case: installed into $folder, $converted converted, uninstalled without a trace"
