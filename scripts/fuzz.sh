#!/usr/bin/env bash
# Builds the libFuzzer targets and fuzzes each for a while, all at once (one process, one core,
# per target; at most as many at a time as there are cores), then prints per target the
# executions, libFuzzer's coverage figures and what it found.
#
#   scripts/fuzz.sh [seconds] [target...]     (default: 60 seconds, every target)
#   scripts/fuzz.sh --coverage [target...]    the source lines and branches of our code that the
#                                             seeds and grown corpora reach (llvm-cov), per target
#
# FUZZ_OUT   where the logs, the grown corpora and the findings go (default build-fuzz/fuzz-out);
#            a later run in the same folder goes on from the corpora there
# FUZZ_BUILD the clang build folder (default build-fuzz, the one the test command uses)
# FUZZ_JOBS  targets fuzzed at the same time (default: the number of cores)
#
# Per target <out>/<target>/ holds log.txt (libFuzzer's own output of every segment), corpus/
# (the inputs that found new coverage; the seeds in fuzz/corpus stay as they are), findings/
# (crash-*, leak-*, timeout-*, oom-* inputs) and summary.txt. A finding ends libFuzzer's run;
# the target is then started again on its grown corpus for the rest of its time, so one shallow
# fault does not end the search (unless that run finds nothing new: a seed that fails). The figures: "cov" is the number of code edges reached, "ft" the
# features (edges with hit-count buckets and value profiles) that guide the search; both only
# ever grow within a run, and "execs" counts every input run, the corpus's own included.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
coverage=0
if [ "${1:-}" = "--coverage" ]; then
  coverage=1
  shift
fi
seconds=60
if [ "$coverage" -eq 0 ] && [ "$#" -gt 0 ]; then
  seconds=$1
  shift
fi
build=${FUZZ_BUILD:-$top/build-fuzz}
out=${FUZZ_OUT:-$build/fuzz-out}
jobs=${FUZZ_JOBS:-$(nproc)}

"$top/scripts/setup.sh"

# Source coverage: the targets built once more with clang's profile instrumentation, each run
# over its seeds and its grown corpus; llvm-cov's totals over our own sources (the fuzz targets
# themselves left out).
if [ "$coverage" -eq 1 ]; then
  covbuild="$build-coverage"
  profile="-fprofile-instr-generate -fcoverage-mapping"
  CC=clang CXX=clang++ cmake -S "$top" -B "$covbuild" -DCMAKE_BUILD_TYPE=Release \
    -DPELKO_BUILD_TESTS=OFF -DPELKO_BUILD_BENCH=OFF -DPELKO_BUILD_FUZZ=ON \
    -DCMAKE_CXX_FLAGS="$profile" -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" >/dev/null
  cmake --build "$covbuild" -j"$jobs" --target fuzz_targets >/dev/null
  if [ "$#" -gt 0 ]; then targets=("$@"); else
    mapfile -t targets < <(cd "$covbuild/fuzz" && find . -maxdepth 1 -type f -name 'fuzz_*' \
      -perm -u+x -printf '%f\n' | sort)
  fi
  printf '%-22s %8s %8s %8s %8s\n' target inputs lines branches functions
  for t in "${targets[@]}"; do
    short=${t#fuzz_}
    dir="$covbuild/profiles/$t"
    rm -rf "$dir" && mkdir -p "$dir"
    inputs=()
    for d in "$top/fuzz/corpus/$short" "$out/$t/corpus"; do [ -d "$d" ] && inputs+=("$d"); done
    count=$(find "${inputs[@]}" -type f | wc -l)
    LLVM_PROFILE_FILE="$dir/%p.profraw" "$covbuild/fuzz/$t" -runs=0 "${inputs[@]}" \
      >"$dir/run.log" 2>&1 || echo "$t: the corpus run failed, see $dir/run.log"
    llvm-profdata merge -sparse "$dir"/*.profraw -o "$dir/merged.profdata"
    llvm-cov report "$covbuild/fuzz/$t" -instr-profile="$dir/merged.profdata" \
      -ignore-filename-regex="(^/usr/|^$top/fuzz/)" >"$dir/report.txt"
    # TOTAL  regions missed cover  functions missed exec  lines missed cover  branches missed cover
    awk -v t="$t" -v n="$count" '
      /^TOTAL/ {printf "%-22s %8s %8s %8s %8s\n", t, n, $10, $13, $7}
      /^[a-z].*\.cpp / && $8 > 0 {files = files sprintf("  %-44s %8s %8s %8s\n", $1, $10, $13, $7)}
      END {printf "%s", files}' "$dir/report.txt"
  done
  echo "per file: $covbuild/profiles/<target>/report.txt"
  exit 0
fi
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DPELKO_BUILD_TESTS=OFF -DPELKO_BUILD_BENCH=OFF -DPELKO_BUILD_FUZZ=ON >/dev/null
cmake --build "$build" -j"$jobs" --target fuzz_targets >/dev/null

if [ "$#" -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets < <(cd "$build/fuzz" && find . -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x \
    -printf '%f\n' | sort)
fi
mkdir -p "$out"

# The dictionary of a target: fuzz/<name>.dict when there is one; the DXF words for the targets
# that read drawings.
dictionary() {
  local short=${1#fuzz_}
  if [ -f "$top/fuzz/$short.dict" ]; then echo "$top/fuzz/$short.dict"; return; fi
  case $short in
    dxf_daten|conversion_run) echo "$top/fuzz/dxf.dict" ;;
  esac
}

# Fuzzes one target for its seconds, restarting it after each finding.
run_target() {
  local target=$1 seconds=$2
  local dir="$out/$target" short=${target#fuzz_}
  mkdir -p "$dir/corpus" "$dir/findings"
  local args=(-print_final_stats=1 -timeout=30 -rss_limit_mb=2048 -artifact_prefix="$dir/findings/")
  local dict
  dict=$(dictionary "$target")
  [ -n "$dict" ] && args+=(-dict="$dict")
  local seeds=()
  [ -d "$top/fuzz/corpus/$short" ] && seeds=("$top/fuzz/corpus/$short")
  local end=$(( $(date +%s) + seconds )) segment=0
  : >"$dir/log.txt"
  while :; do
    local left=$(( end - $(date +%s) ))
    [ "$left" -gt 0 ] || break
    segment=$((segment + 1))
    echo "=== segment $segment: $left s, $(date -u +%FT%TZ)" >>"$dir/log.txt"
    local before
    before=$(find "$dir/findings" -type f | wc -l)
    if "$build/fuzz/$target" "${args[@]}" -max_total_time="$left" \
      "$dir/corpus" "${seeds[@]}" >>"$dir/log.txt" 2>&1; then
      break
    fi
    # A run that found nothing new (a seed that fails, say) would only fail again.
    [ "$(find "$dir/findings" -type f | wc -l)" -gt "$before" ] || break
  done
  summarize "$target" >"$dir/summary.txt"
}

# One line of figures from a target's log: executions summed over its segments, the last cov and
# ft figures, the corpus, the findings.
summarize() {
  local target=$1 dir="$out/$1"
  local execs cov ft findings corpus
  execs=$(awk '/^stat::number_of_executed_units:/ {s += $2} END {print s + 0}' "$dir/log.txt")
  cov=$(grep -oE 'cov: [0-9]+' "$dir/log.txt" | tail -n 1 | cut -d' ' -f2)
  ft=$(grep -oE 'ft: [0-9]+' "$dir/log.txt" | tail -n 1 | cut -d' ' -f2)
  corpus=$(find "$dir/corpus" -type f | wc -l)
  findings=$(find "$dir/findings" -type f | wc -l)
  printf '%-22s execs %12s  cov %6s  ft %7s  corpus %6s  findings %s\n' \
    "$target" "$execs" "${cov:-?}" "${ft:-?}" "$corpus" "$findings"
  find "$dir/findings" -type f -printf '    %p\n' | sort
  # the first report of each finding: the sanitizer's or the invariant's own line
  grep -hE '^(invariant broken|fuzz_[a-z_]+:|==[0-9]+== ?ERROR|SUMMARY:)|runtime error:' "$dir/log.txt" |
    sed -E 's/^==[0-9]+==/==/' | sort -u |
    head -n 10 | sed 's/^/    /'
}

export -f run_target summarize dictionary
export top build out
echo "fuzzing ${targets[*]} for $seconds s each, $jobs at a time; logs in $out"
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_target "$1" "$2"' _ {} "$seconds"
echo
for t in "${targets[@]}"; do cat "$out/$t/summary.txt"; done | tee "$out/summary.txt"
! grep -qE 'findings [1-9]' "$out/summary.txt"
