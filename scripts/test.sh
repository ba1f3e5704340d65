#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the whole test suite, the fuzz targets'
# regression runs over their corpora included, then the Windows build (cross-built with
# mingw-w64) with its tests under Wine, the setup program made from it and tested there too.
#
#   scripts/test.sh              the suite (Release), the fuzz regression runs, the Windows tests
#   scripts/test.sh --sanitize   the whole suite built and run under AddressSanitizer and
#                                UndefinedBehaviorSanitizer, leak checking on (build-sanitize)
#
# PELKO_WINDOWS=0 leaves the Windows build out.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
if [ "${1:-}" = "--sanitize" ]; then
  build="$top/build-sanitize"
  flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
  # Every test executable and the program the end-to-end tests start run with these, the
  # test listing during the build included. Leaks are reported; only the system libraries' own
  # (tests/lsan.supp) are suppressed. Any report fails the test that caused it.
  export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
  export LSAN_OPTIONS="suppressions=$top/tests/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELKO_BUILD_FUZZ=OFF \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
  cmake --build "$build" -j"$(nproc)"
  cd "$build"
  set +e
  ctest --output-on-failure -j"$(nproc)" 2>&1 | tee "$build/ctest.log"
  rc=${PIPESTATUS[0]}
  set -e
  grep -E '^[0-9]+% tests passed' "$build/ctest.log" | tail -n 1
  exit "$rc"
fi

build="$top/build"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)"
# The fuzz targets need clang (libFuzzer): a build folder of their own, in which only they are built.
fuzzbuild="$top/build-fuzz"
CC=clang CXX=clang++ cmake -S "$top" -B "$fuzzbuild" -DCMAKE_BUILD_TYPE=Release \
  -DPELKO_BUILD_TESTS=OFF -DPELKO_BUILD_BENCH=OFF -DPELKO_BUILD_FUZZ=ON >/dev/null
cmake --build "$fuzzbuild" -j"$(nproc)" --target fuzz_targets
# CTest's summary lines come last, after the label and timing lines, so that CI logs end with them:
# the fuzz regression runs first, the suite's own line at the very end.
set +e
ctest --test-dir "$fuzzbuild" --output-on-failure -j"$(nproc)" -L fuzz 2>&1 | tee "$fuzzbuild/ctest.log"
fuzzrc=${PIPESTATUS[0]}
cd "$build"
ctest --output-on-failure -j"$(nproc)" 2>&1 | tee "$build/ctest.log"
rc=${PIPESTATUS[0]}
set -e

win_summary=""
run_windows_tests() {
  local win_build="$top/build-win"
  echo "== Windows build (mingw-w64), tests under Wine"
  # PELKO_HOST_BUILD_DIR: the Linux build's programs, for the tests that compare both builds.
  # The benchmarks are left out of a cross build by default.
  cmake -S "$top" -B "$win_build" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" \
        -DPELKO_HOST_BUILD_DIR="$build" >/dev/null || return 1
  cmake --build "$win_build" -j"$(nproc)" || return 1
  # A fresh Wine prefix for every run, never the user's; removed afterwards.
  wine_tmp=$(mktemp -d "${TMPDIR:-/tmp}/pelko-wine.XXXXXX")
  export PELKO_WINEPREFIX="$wine_tmp/prefix"
  trap 'WINEPREFIX="$PELKO_WINEPREFIX" wineserver -k >/dev/null 2>&1; rm -rf "$wine_tmp"' EXIT
  # Create the prefix now, and keep one Wine server for the whole run instead of one per program.
  # The server first, so that the helper processes the prefix's first run starts stay with it.
  local start
  start=$(date +%s)
  mkdir -p "$PELKO_WINEPREFIX"
  WINEPREFIX="$PELKO_WINEPREFIX" wineserver -p
  "$win_build/wine-run.sh" cmd /c exit >/dev/null 2>&1
  echo "Wine prefix ready in $(( $(date +%s) - start )) s"
  # A program that hangs under Wine must not stall the whole run.
  (cd "$win_build" && ctest --output-on-failure --timeout 300 -j"$(nproc)") 2>&1 | tee "$win_build/ctest.log"
  local win_rc=${PIPESTATUS[0]}
  # The setup program the installer tests made and used (tests/installer).
  local setup
  for setup in "$win_build"/tests/installer/setup/*.exe; do
    [ -f "$setup" ] && echo "Windows setup program: $setup, $(stat -c %s "$setup") bytes"
  done
  win_summary=$(grep -E '^[0-9]+% tests passed' "$win_build/ctest.log" | tail -n 1)
  return "$win_rc"
}
if [ "${PELKO_WINDOWS:-1}" != 0 ]; then
  set +e
  run_windows_tests
  win_rc=$?
  set -e
  [ -n "$win_summary" ] || win_summary="no summary (the Windows build or its tests did not run)"
  [ "$win_rc" -eq 0 ] || rc=$win_rc
fi

# The fuzz runs' and the Windows tests' summaries, then CTest's summary line of the Linux build,
# so that CI logs end with it.
echo "fuzz regression runs: $(grep -E '^[0-9]+% tests passed' "$fuzzbuild/ctest.log" | tail -n 1)"
[ -z "$win_summary" ] || echo "Windows build under Wine: $win_summary"
grep -E '^[0-9]+% tests passed' "$build/ctest.log" | tail -n 1
[ "$rc" -ne 0 ] && exit "$rc"
exit "$fuzzrc"
