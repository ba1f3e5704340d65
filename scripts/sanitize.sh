#!/usr/bin/env bash
# Builds the list and stream tests, the data grid's and the column store's tests with
# AddressSanitizer (leak checking included) in build-asan/ and runs them: a leaked box, a box
# freed twice or a write past a list's storage fails the run. Leaks inside system libraries are
# suppressed (scripts/lsan.supp); none of ours are.
#
#   scripts/sanitize.sh [TARGET...]     (default: core_tests settings_tests db_tests settings_grid_tests)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-asan"
targets=("$@")
[ "${#targets[@]}" -gt 0 ] || targets=(core_tests settings_tests db_tests settings_grid_tests)
flags="-fsanitize=address -fno-omit-frame-pointer -fno-sanitize-recover=all"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DPELKO_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address" >/dev/null
cmake --build "$build" -j4 --target "${targets[@]}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1
export LSAN_OPTIONS="suppressions=$top/scripts/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen
for t in "${targets[@]}"; do
  exe=$(find "$build/tests" -type f -name "$t" -perm -u+x | head -n 1)
  echo "== $t"
  "$exe" --gtest_brief=1 || failed=1
done
exit "${failed:-0}"
