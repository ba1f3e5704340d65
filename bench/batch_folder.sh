#!/usr/bin/env bash
# Time of pelko-dxf-batch -j 1 over one folder of n small drawings, two builds side by side (the
# one before a change and the one after), so that the growth with n shows: a batch that costs
# O(n) takes four times as long for four times the drawings.
#
#   bench/batch_folder.sh <old pelko-dxf-batch> <new pelko-dxf-batch> <drawing> <n>... [-r rounds]
#
# Each round converts a fresh copy of the folder (n copies of the drawing; the copy and a sync are
# not timed) with each build, in alternating order. Prints every time, then the medians and the
# ratios new/old and between the sizes.
set -euo pipefail
old=$1 new=$2 drawing=$3
shift 3
rounds=3
sizes=()
while [ $# -gt 0 ]; do
  case $1 in
    -r) rounds=$2; shift 2 ;;
    *) sizes+=("$1"); shift ;;
  esac
done
work=$(mktemp -d "${TMPDIR:-/var/tmp}/batch-folder.XXXXXX")
trap 'rm -rf "$work"' EXIT
results=$work/results
for n in "${sizes[@]}"; do
  mkdir "$work/master"
  for ((i = 0; i < n; i++)); do cp "$drawing" "$(printf '%s/z%05d.dxf' "$work/master" "$i")"; done
  for ((round = 1; round <= rounds; round++)); do
    order="old new"
    [ $((round % 2)) -eq 0 ] && order="new old"
    for which in $order; do
      exe=$old
      [ "$which" = new ] && exe=$new
      rm -rf "$work/run"
      cp -r "$work/master" "$work/run"
      sync
      start=$(date +%s.%N)
      "$exe" -j 1 "$work/run" > "$work/report"
      end=$(date +%s.%N)
      tail -n 1 "$work/report" | grep -q ": $n umgewandelt, 0 nicht umgewandelt" ||
        { echo "$which did not convert all $n drawings:" >&2; tail -n 2 "$work/report" >&2; exit 1; }
      echo "$n $which $(echo "$end - $start" | bc)" | tee -a "$results"
    done
  done
  rm -rf "$work/master" "$work/run"
done
echo
echo "medians (s), -j 1:"
awk '{ t[$1" "$2] = t[$1" "$2] " " $3 }
     END { for (k in t) print k, t[k] }' "$results" |
  while read -r n which times; do
    median=$(printf '%s\n' $times | sort -g | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }')
    echo "$n $which $median"
  done | sort -n -k1,1 -k2,2 | tee "$work/medians"
echo
awk '{ m[$1" "$2] = $3; if (!($1 in seen)) { seen[$1] = 1; ns[++k] = $1 } }
     END {
       for (i = 1; i <= k; i++) printf "n=%s: old/new %.2fx\n", ns[i], m[ns[i]" old"] / m[ns[i]" new"]
       for (i = 2; i <= k; i++) printf "n=%s vs n=%s: old %.2fx, new %.2fx\n", ns[i], ns[1],
         m[ns[i]" old"] / m[ns[1]" old"], m[ns[i]" new"] / m[ns[1]" new"]
     }' "$work/medians"
