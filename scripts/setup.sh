#!/usr/bin/env bash
# Installs the Debian packages the project needs. Safe to run again: packages already present are
# left alone.
#
#   scripts/setup.sh --run   only what building and running the Linux program needs
#                            (scripts/run.sh); Xvfb only when there is no display
#   scripts/setup.sh         everything: the build, the tests, the fuzz targets, the Windows build
#                            and its tests under Wine, the packages, the benchmarks (scripts/test.sh)
set -euo pipefail

# The Linux program: the compiler, CMake, Qt 6, SQLite's library for the data layer
# (framework/db), a font for its window, and the python3 that shows run.sh's records side by side.
# Qt's CMake files look for some of their dependencies with pkg-config.
run_packages=(
  cmake g++ make pkg-config
  qt6-base-dev libgl-dev libsqlite3-dev
  fonts-dejavu-core
  python3
)
if [ -z "${DISPLAY:-}" ]; then
  run_packages+=(xvfb xauth)
fi

test_packages=(
  # the fuzz targets: clang and its runtimes (libFuzzer, the sanitizers); llvm for
  # llvm-profdata and llvm-cov when measuring their coverage
  clang libclang-rt-dev llvm
  # the check that the sources follow .clang-format
  clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils imagemagick xclip openbox wmctrl
  python3-ezdxf
  # the README's picture of a drawing before and after (docs/make_before_after.py)
  python3-matplotlib
  # the drag source of the drop tests (tests/e2e/xdnd_drop.cpp) speaks X11 itself
  libx11-dev
  locales time
  # the installed form: entry and metainfo validators, "Open with", icons, the Debian package
  desktop-file-utils appstream shared-mime-info xdg-utils libglib2.0-bin librsvg2-bin
  dpkg-dev file
  # the package's manual pages (scdoc) and its check against Debian's policy (lintian)
  scdoc lintian
  # the Windows build: the cross compiler (posix threads), GoogleTest's source, and Wine to run it;
  # tcl for making SQLite's single-file source from Debian's source package (below; dpkg-dev,
  # above, unpacks that)
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix googletest wine wine64 tcl
  # the Windows setup program (makensis) and its tests, which use the same Wine
  nsis
)

packages=("${run_packages[@]}")
[ "${1:-}" = "--run" ] || packages+=("${test_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

[ "${1:-}" = "--run" ] && exit 0

# The helpers must not depend on the locale; the tests prove it under a German one.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "setup: generating de_DE.UTF-8"
  if [ -f /etc/locale.gen ]; then
    $SUDO sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
    $SUDO locale-gen >/dev/null
  else
    $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
  fi
fi

# SQLite for the Windows build: the version of Debian's libsqlite3-dev, in SQLite's single-file
# form (sqlite3.c and sqlite3.h), made from Debian's own source package of it, Debian's patches
# included; the Windows build compiles it with mingw-w64 (cmake/SqliteAmalgamation.cmake). It is
# kept outside the source tree, in one place for the whole machine, so that every checkout and
# build folder finds it and none commits it; VERSION beside it names the Debian version it was
# made from, and a newer libsqlite3-dev makes it again. The machine's apt lists hold binary
# packages only: the source comes through a source list of our own, made from the archives the
# system's list names, with lists and a cache of its own, so that the system's own apt set-up is
# left as it is.
sqlite_home=/usr/local/src/pelko-sqlite
sqlite_version=$(dpkg-query -W -f='${source:Version}' libsqlite3-dev)
if [ "$(cat "$sqlite_home/VERSION" 2>/dev/null)" != "$sqlite_version" ] ||
   [ ! -s "$sqlite_home/sqlite3.c" ] || [ ! -s "$sqlite_home/sqlite3.h" ]; then
  echo "setup: making SQLite $sqlite_version's single-file source from Debian's source package"
  apt_home=/var/lib/pelko-sqlite/apt
  $SUDO mkdir -p "$apt_home/lists/partial" "$apt_home/cache/archives/partial"
  # A deb-src line for every archive the system's binary lines name, in either of apt's forms.
  {
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      awk '
        function flush(   n, i, a, opts) {
          if (types ~ /(^| )deb( |$)/ && enabled != "no" && uris != "") {
            opts = (key ~ /^\//) ? "[signed-by=" key "] " : ""
            n = split(suites, a, " ")
            for (i = 1; i <= n; i++) print "deb-src " opts uris " " a[i] " " comps
          }
          types = ""; uris = ""; suites = ""; comps = ""; key = ""; enabled = ""
        }
        /^[ \t]*#/ { next }
        /^[ \t]*$/ { flush(); next }
        { field = tolower($1); value = $0; sub(/^[^:]*:[ \t]*/, "", value) }
        field == "types:" { types = value }
        field == "uris:" { uris = value }
        field == "suites:" { suites = value }
        field == "components:" { comps = value }
        field == "signed-by:" { key = value }
        field == "enabled:" { enabled = tolower(value) }
        END { flush() }' "$f"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] || continue
      sed -n 's/^[ \t]*deb[ \t]\+/deb-src /p' "$f"
    done
  } | sort -u | $SUDO tee "$apt_home/sources.list" >/dev/null
  apt_own=(-o "Dir::Etc::SourceList=$apt_home/sources.list" -o Dir::Etc::SourceParts=/nonexistent
           -o "Dir::State::Lists=$apt_home/lists" -o "Dir::Cache=$apt_home/cache")
  $SUDO apt-get "${apt_own[@]}" update -qq
  work=$(mktemp -d "${TMPDIR:-/tmp}/pelko-sqlite.XXXXXX")
  # apt downloads as its own user where it may write.
  if id _apt >/dev/null 2>&1; then $SUDO chown _apt "$work"; fi
  (cd "$work" && $SUDO apt-get "${apt_own[@]}" source -qq "sqlite3=$sqlite_version" >/dev/null)
  src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'sqlite3-*' | head -n 1)
  [ -n "$src" ] || { echo "setup: Debian's source package of SQLite did not unpack" >&2; exit 1; }
  $SUDO sh -c "cd '$src' && ./configure >configure.out 2>&1 && make sqlite3.c >make.out 2>&1" || {
    echo "setup: making sqlite3.c failed; see $src/configure.out and $src/make.out" >&2
    exit 1
  }
  $SUDO mkdir -p "$sqlite_home"
  $SUDO install -m 644 "$src/sqlite3.c" "$src/sqlite3.h" "$sqlite_home/"
  echo "$sqlite_version" | $SUDO tee "$sqlite_home/VERSION" >/dev/null
  $SUDO rm -rf "$work"
fi
