#!/usr/bin/env bash
# Installs the Debian packages the project needs. Safe to run again: packages already present are
# left alone.
#
#   scripts/setup.sh --run   only what building and running the Linux program needs
#                            (scripts/run.sh); Xvfb only when there is no display
#   scripts/setup.sh         everything: the build, the tests, the fuzz targets, the Windows build
#                            and its tests under Wine, the packages, the benchmarks (scripts/test.sh)
set -euo pipefail

# The Linux program: the compiler, CMake, Qt 6 (qt6-base-dev carries Qt's SQL module too;
# libqt6sql6-sqlite is its SQLite driver, for the data grids), a font for its window, and the
# python3 that shows run.sh's records side by side. Qt's CMake files look for some of their
# dependencies with pkg-config.
run_packages=(
  cmake g++ make pkg-config
  qt6-base-dev libgl-dev libqt6sql6-sqlite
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
  # the Windows build: the cross compiler (posix threads), GoogleTest's source, and Wine to run it
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix googletest wine wine64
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
