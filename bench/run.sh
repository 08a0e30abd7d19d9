#!/usr/bin/env bash
# Measures casegen on the largest data the problem allows (30 cases of 100010 values of up to
# 19 digits, about 57 MB) against two baselines: a program that only copies each input file to
# its output file byte for byte, and the straightforward formatted-stream program. Checks that
# casegen's outputs match the stream program's byte for byte, then runs the three interleaved
# and prints medians, ratios and peak memory. A report: it never fails on the figures.
#   bench/run.sh [linux|win64|win32] [ROUNDS]
# linux: the native programs. win64: the x86-64 Windows exes under wine64, no emulation: the
# Windows C runtime's I/O path as wine's msvcrt implements it, not Microsoft's. win32: the
# 32-bit exes under wine32 on qemu's emulated i386, far slower than real hardware: a rough proxy.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:-linux}
rounds=${2:-15}
dir=/tmp/casegen-bench # the bench presets bake this into casegen
host=build/bench

cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
case $target in
  linux)
    bin=$host
    run=()
    dir_arg=$dir
    # The same casegen on clang's libc++, whose synchronised streams work a byte at a time.
    cmake --preset bench-libcxx >/dev/null
    cmake --build --preset bench-libcxx >/dev/null
    ;;
  win64 | win32)
    bin=build/bench-$target
    cmake --preset "bench-$target" >/dev/null
    cmake --build --preset "bench-$target" >/dev/null
    # A prefix of the benchmark's own, and a server kept up so that no run pays for starting it.
    export WINEDEBUG=-all WINEPREFIX=/tmp/casegen-bench-$target
    if [ "$target" = win64 ]; then
      export WINEARCH=win64 WINELOADER=/usr/lib/wine/wine64
    else
      export WINEARCH=win32 WINELOADER=/usr/lib/wine/wine
    fi
    mkdir -p "$WINEPREFIX"
    wineserver -p 2>/dev/null || true # already up: the same
    trap 'wineserver -k' EXIT
    [ -d "$WINEPREFIX/drive_c" ] || "$WINELOADER" wineboot --init
    run=("$WINELOADER")
    dir_arg='Z:\tmp\casegen-bench'
    ;;
  *)
    echo "usage: bench/run.sh [linux|win64|win32] [ROUNDS]" >&2
    exit 2
    ;;
esac
exe=""
[ "$target" = linux ] || exe=.exe

rm -rf "$dir" "$dir-expected"
mkdir -p "$dir" "$dir-expected"
"$host/bench/gen-largest" "$dir"

"${run[@]}" "$bin/bench/stream$exe" "$dir_arg"
for c in $(seq 1 30); do mv "$dir/.$c.out" "$dir-expected/"; done
casegens=("$bin/casegen$exe")
[ "$target" = linux ] && casegens+=(build/bench-libcxx/casegen)
for program in "${casegens[@]}"; do
  rm -f "$dir"/.*.out
  "${run[@]}" "$program"
  for c in $(seq 1 30); do
    cmp -s "$dir/.$c.out" "$dir-expected/.$c.out" || { echo "bench: $program: case $c differs from the stream program" >&2; exit 1; }
  done
done
rm -rf "$dir-expected"
sync # so that writing back the new files does not land in the measured runs

echo "$(cat "$dir"/.*.in | wc -c | awk '{ printf "%.1f", $1 / 1e6 }') MB of input; $target; $rounds interleaved rounds; $(nproc) cores; $(date -u +%F)"
table=$("$host/bench/measure" "$rounds" "copy=${run[*]} $bin/bench/copy$exe $dir_arg" \
  "stream=${run[*]} $bin/bench/stream$exe $dir_arg" "casegen=${run[*]} $bin/casegen$exe" \
  ${casegens[1]:+"libc++=${casegens[1]}"})
echo "$table"
case $target in # the targets; emulated time has none
  linux) copy_target=1.35 ;;
  win64) copy_target=2.0 ;;
  win32) copy_target="" ;;
esac
awk -v target="$copy_target" -v linux="$([ "$target" = linux ] && echo 1)" '
  $1 == "copy" { copy = $2; copy_rss = $4 } $1 == "stream" { stream = $2 } $1 == "casegen" { cg = $2; rss = $4 }
  $1 == "libc++" { libcxx = $2 }
  END {
    if (libcxx)
      printf "libc++ / casegen  = %.2fx (target at most 1.10x)\n", libcxx / cg
    printf "casegen / copy    = %.2fx%s\n", cg / copy, target == "" ? "" : " (target at most " target "x)"
    printf "stream / casegen  = %.1fx%s\n", stream / cg, target == "" ? "" : " (target at least 10x)"
    if (linux)
      printf "casegen peak RSS  = %.1f MiB (target at most 8 MiB)\n", rss / 1024
    else
      printf "casegen peak RSS  = %.1f MiB, of which wine itself takes most (copy: %.1f MiB)\n", rss / 1024, copy_rss / 1024
  }' <<<"$table"
if [ "$target" = linux ] && command -v valgrind >/dev/null; then
  # Instructions, not seconds: the same count on every run of the same binary and data.
  total=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$bin/casegen" 2>&1 | awk '/Collected/ { print $NF }')
  awk -v total="$total" 'BEGIN { printf "casegen executes  = %.1f instructions a value (callgrind; target at most 200)\n", total / 3000300 }'
fi
rm -rf "$dir"
