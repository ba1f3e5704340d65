#!/usr/bin/env bash
# Pair-list benchmark: load + rewrite of every coordinate + save of a large drawing, side by side
# with a plain cp (and cp followed by sync of the copy, since our save flushes to disk) of the
# same file, in the same run. Prints the medians and the ratios to the targets.
#
#   bench/pairlist.sh [BUILD_DIR] [RUNS] [SIZE_MB] [VARIANT]
#
# VARIANT "crlf" (default) is the generated drawing as it is; "lf-bare" is the same drawing with
# LF line ends and unpadded code lines, the layout that leaves SetCoord the least room in place
# and so costs the most memory.
#
# With BASELINE set to another bench_pairlist binary (an older build kept aside), each run also
# runs that one, alternating with the current one, and the medians of both and their ratio are
# printed: the way to compare two versions on a shared, noisy machine. With THREADS set, both
# binaries get it as their third argument (the list then loads and saves a large file in pieces).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
runs=${2:-5}
size=${3:-100}
variant=${4:-crlf}
out="$top/bench/out"
mkdir -p "$out"
drawing="$out/drawing-${size}mb.dxf"
[ -f "$drawing" ] || "$build/bench/gen_drawing" --size-mb "$size" "$drawing"
if [ "$variant" = lf-bare ]; then
  bare="$out/drawing-${size}mb-lf-bare.dxf"
  [ -f "$bare" ] || tr -d '\r' <"$drawing" | sed 's/^ *//' >"$bare"
  drawing=$bare
fi
bytes=$(stat -c %s "$drawing")

now() { date +%s%N; }
median() { sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

run_baseline() {
  "$BASELINE" "$drawing" "$out/saved.dxf" ${THREADS:+"$THREADS"} | sed 's/\([a-z_]*\)=/base_\1=/g'
  rm -f "$out/saved.dxf"
}

: >"$out/pairlist.runs"
for ((i = 1; i <= runs; i++)); do
  t0=$(now); cp "$drawing" "$out/cp.dxf"; t1=$(now)
  sync "$out/cp.dxf"; t2=$(now)
  rm -f "$out/cp.dxf"
  base=""
  # the baseline goes first in every other run, so neither side always follows the copy
  if [ -n "${BASELINE:-}" ] && ((i % 2 == 0)); then base=$(run_baseline); fi
  line=$("$build/bench/bench_pairlist" "$drawing" "$out/saved.dxf" ${THREADS:+"$THREADS"})
  rm -f "$out/saved.dxf"
  if [ -n "${BASELINE:-}" ] && ((i % 2 == 1)); then base=$(run_baseline); fi
  line="$line $base"
  echo "cp_s=$(awk -v a="$t0" -v b="$t1" 'BEGIN{print (b-a)/1e9}') cpsync_s=$(awk -v a="$t0" -v b="$t2" 'BEGIN{print (b-a)/1e9}') $line" |
    tee -a "$out/pairlist.runs"
done

field() { grep -oE "(^| )$1=[^ ]*" "$out/pairlist.runs" | sed 's/^ //' | cut -d= -f2 | median; }
total=$(field total_s); cp_s=$(field cp_s); cpsync=$(field cpsync_s)
load=$(field load_s); rewrite=$(field rewrite_s); save=$(field save_s)
rss=$(field rss_ratio); allocs=$(field alloc_per_record)
awk -v bytes="$bytes" -v total="$total" -v cp="$cp_s" -v cps="$cpsync" -v load="$load" \
    -v rw="$rewrite" -v save="$save" -v rss="$rss" -v al="$allocs" -v runs="$runs" -v variant="$variant" 'BEGIN {
  mbs = bytes / 1e6 / total
  printf "file: %.1f MB (%s), %d runs, medians\n", bytes / 1e6, variant, runs
  printf "pair list: total %.3f s (load %.3f, rewrite %.3f, save %.3f) = %.1f MB/s\n", total, load, rw, save, mbs
  printf "  throughput / target 150 MB/s: %.2f\n", mbs / 150
  printf "  peak RSS / file size: %.2f (target at most 2.5)\n", rss
  printf "  heap allocations per record: %.6f\n", al
  printf "cp: %.3f s (%.1f MB/s); cp + sync: %.3f s (%.1f MB/s)\n", cp, bytes / 1e6 / cp, cps, bytes / 1e6 / cps
  printf "  pair list time / cp: %.2f; / (cp + sync): %.2f\n", total / cp, total / cps
}'
if [ -n "${BASELINE:-}" ]; then
  btotal=$(field base_total_s); bload=$(field base_load_s); brw=$(field base_rewrite_s)
  bsave=$(field base_save_s); brss=$(field base_rss_ratio)
  awk -v bytes="$bytes" -v total="$total" -v bt="$btotal" -v bl="$bload" -v br="$brw" -v bs="$bsave" \
      -v brss="$brss" -v load="$load" -v rw="$rewrite" -v save="$save" 'BEGIN {
    printf "baseline: total %.3f s (load %.3f, rewrite %.3f, save %.3f) = %.1f MB/s, peak RSS / file %.2f\n", bt, bl, br, bs, bytes / 1e6 / bt, brss
    printf "  current / baseline: total %.2f (load %.2f, rewrite %.2f, save %.2f)\n", total / bt, load / bl, rw / br, save / bs
  }'
fi
