#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the whole test suite.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh"
build="$top/build"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
# CTest's summary line comes last, after the label and timing lines, so that CI logs end with it.
set +e
ctest --output-on-failure -j"$(nproc)" 2>&1 | tee "$build/ctest.log"
rc=${PIPESTATUS[0]}
set -e
grep -E '^[0-9]+% tests passed' "$build/ctest.log" | tail -n 1
exit "$rc"
