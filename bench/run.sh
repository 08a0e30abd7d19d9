#!/usr/bin/env bash
# Measures casegen on the largest data the problem allows (30 cases of 100010 values of up to
# 19 digits, about 57 MB) against two baselines: a program that only copies each input file to
# its output file, and the straightforward formatted-stream program. Builds everything in
# build/bench, checks that casegen's outputs match the stream program's byte for byte, then runs
# the three interleaved and prints medians, ratios and casegen's peak memory. A report: it never
# fails on the figures.
#   bench/run.sh [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-15}
dir=/tmp/casegen-bench # the bench preset bakes this into casegen
bin=build/bench

cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
rm -rf "$dir" "$dir-expected"
mkdir -p "$dir" "$dir-expected"
"$bin/bench/gen-largest" "$dir"

"$bin/bench/stream" "$dir"
for c in $(seq 1 30); do mv "$dir/.$c.out" "$dir-expected/"; done
"$bin/casegen"
for c in $(seq 1 30); do
  cmp -s "$dir/.$c.out" "$dir-expected/.$c.out" || { echo "bench: case $c differs from the stream program" >&2; exit 1; }
done
rm -rf "$dir-expected"
sync # so that writing back the new files does not land in the measured runs

echo "$(cat "$dir"/.*.in | wc -c | awk '{ printf "%.1f", $1 / 1e6 }') MB of input; $rounds interleaved rounds; $(nproc) cores; $(date -u +%F)"
table=$("$bin/bench/measure" "$rounds" "copy=$bin/bench/copy $dir" "stream=$bin/bench/stream $dir" "casegen=$bin/casegen")
echo "$table"
awk '
  $1 == "copy" { copy = $2 } $1 == "stream" { stream = $2 } $1 == "casegen" { cg = $2; rss = $4 }
  END {
    printf "casegen / copy    = %.2fx (target at most 2.0x)\n", cg / copy
    printf "stream / casegen  = %.1fx (target at least 10x)\n", stream / cg
    printf "casegen peak RSS  = %.1f MiB (target at most 8 MiB)\n", rss / 1024
  }' <<<"$table"
rm -rf "$dir"
