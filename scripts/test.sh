#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the whole test suite, the fuzz targets'
# regression runs over their corpora included.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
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
