#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the whole test suite, the fuzz targets'
# regression runs over their corpora included.
#
#   scripts/test.sh              the suite (Release) and the fuzz regression runs
#   scripts/test.sh --sanitize   the whole suite built and run under AddressSanitizer and
#                                UndefinedBehaviorSanitizer, leak checking on (build-sanitize)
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
echo "fuzz regression runs: $(grep -E '^[0-9]+% tests passed' "$fuzzbuild/ctest.log" | tail -n 1)"
grep -E '^[0-9]+% tests passed' "$build/ctest.log" | tail -n 1
[ "$rc" -ne 0 ] && exit "$rc"
exit "$fuzzrc"
