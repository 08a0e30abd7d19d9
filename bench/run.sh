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
sync # so that writing back the new files does not land in the measured runs

echo "$(cat "$dir"/.*.in | wc -c | awk '{ printf "%.1f", $1 / 1e6 }') MB of input; $target; $rounds interleaved rounds; $(nproc) cores; $(date -u +%F)"
table=$("$host/bench/measure" "$rounds" "floor=${run[*]} $bin/bench/floor$exe $dir_arg $dir_arg-expected" \
  "copy=${run[*]} $bin/bench/copy$exe $dir_arg" "stream=${run[*]} $bin/bench/stream$exe $dir_arg" \
  "casegen=${run[*]} $bin/casegen$exe" ${casegens[1]:+"libc++=${casegens[1]}"})
echo "$table"
rm -rf "$dir-expected"
case $target in # the targets; emulated time has none
  linux) floor_target=2.3 ;;
  win64) floor_target="" ;;
  win32) floor_target="" ;;
esac
awk -v target="$floor_target" -v linux="$([ "$target" = linux ] && echo 1)" '
  $1 == "floor" { floor = $2 } $1 == "copy" { copy = $2; copy_rss = $4 } $1 == "stream" { stream = $2 }
  $1 == "casegen" { cg = $2; rss = $4 } $1 == "libc++" { libcxx = $2 }
  END {
    printf "casegen / floor   = %.2fx%s\n", cg / floor, target == "" ? "" : " (target at most " target "x)"
    printf "casegen / copy    = %.2fx\n", cg / copy
    printf "stream / casegen  = %.1fx (target at least 10x)\n", stream / cg
    if (libcxx)
      printf "libc++ / casegen  = %.2fx (target at most 1.10x)\n", libcxx / cg
    if (linux)
      printf "casegen peak RSS  = %.1f MiB (target at most 8 MiB)\n", rss / 1024
    else
      printf "casegen peak RSS  = %.1f MiB, of which wine itself takes most (copy: %.1f MiB)\n", rss / 1024, copy_rss / 1024
  }' <<<"$table"
rm -rf "$dir"

[ "$target" = linux ] || exit 0
# Instructions, not seconds: the same count on every run of the same binary and data. Each line
# gives the count a value and the functions that take most of it.
values=3000300
if command -v valgrind >/dev/null; then
  mkdir -p "$dir" && "$host/bench/gen-largest" "$dir"
  valgrind --tool=callgrind --callgrind-out-file="$dir.callgrind" "$bin/casegen" >/dev/null 2>&1
  callgrind_annotate "$dir.callgrind" | awk -v values=$values '
    / PROGRAM TOTALS/ { gsub(",", "", $1); total = $1 }
    match($0, /:[A-Za-z_][A-Za-z0-9_:]*\(/) && n < 3 {
      name = substr($0, RSTART + 1, RLENGTH - 2); gsub(",", "", $1)
      if ($1 / values >= 0.5) top = top sprintf(", %s %.1f", name, $1 / values); n++
    }
    END { printf "x86-64 executes   = %.1f instructions a value (callgrind; target at most 120)%s\n", total / values, top }'
  rm -rf "$dir" "$dir.callgrind"
fi
# 32-bit x86: qemu-i386 logs each instruction of the static i686 build (the Windows exe's code and
# flags) with its function. 30 cases of 2000 values less 30 cases of 3 leaves the values' own cost.
if ! command -v i686-linux-gnu-g++ >/dev/null; then
  echo "i686 executes     = not counted: the static 32-bit build needs g++-i686-linux-gnu"
elif command -v qemu-i386 >/dev/null; then
  cmake --preset bench-i686 >/dev/null
  cmake --build --preset bench-i686 >/dev/null
  i686_dir=/tmp/casegen-bench-i686 # baked into that build
  log=/dev/shm/casegen-i686.log
  trap 'rm -f "$log" "$log.big" "$log.small"' EXIT
  count() { # VALUES: "function count" lines, and TOTAL
    rm -rf "$i686_dir" && mkdir -p "$i686_dir" && "$host/bench/gen-largest" "$i686_dir" "$1"
    qemu-i386 -one-insn-per-tb -d nochain,exec -D "$log" build/bench-i686/casegen
    awk '{ c[$NF]++; t++ } END { for (f in c) print f, c[f]; print "TOTAL", t }' "$log"
    rm -f "$log"
  }
  count 2000 >"$log.big"
  count 3 >"$log.small"
  total=$(awk -v values=$((30 * 1997)) 'NR == FNR { small[$1] = $2; next } { print $1, ($2 - small[$1]) / values }' \
    "$log.small" "$log.big" | sort -k2 -rn | awk '
      $1 == "TOTAL" { total = $2; next } n < 3 && $2 >= 0.5 { top = top sprintf(", %s %.1f", $1, $2); n++ }
      END { printf "%.1f instructions a value (qemu-i386; target at most 200)%s", total, top }')
  echo "i686 executes     = $total" | c++filt -p
  rm -f "$log.big" "$log.small"
  rm -rf "$i686_dir"
fi
