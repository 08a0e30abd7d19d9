#!/usr/bin/env bash
# Measures casegen on the largest data the problem allows (30 cases of 100010 values of up to
# 19 digits, about 60 MB), in two shapes, against its baselines: the I/O floors (outputs emptied
# and written again, or written over in place), a program that only copies each input file to
# its output file, and the straightforward formatted-stream program. Checks that every casegen's
# outputs match the stream program's byte for byte, then runs them interleaved and prints
# medians, ratios, peak memory and, on linux, each tier's own work and instructions a value on
# each tier of three instruction sets (x86-64, i686, aarch64). A report: it never fails on the
# figures.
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
casegens=("$bin/casegen$exe")
[ "$target" = linux ] && casegens+=(build/bench-libcxx/casegen)
# A build's tiers, narrowest first (the registry's list, solver/tiers.cpp), in its bench/tiers.txt:
# casegen runs the widest, casegen-TIER each narrower one. tier_of BUILD-DIR TIER: the program of
# that tier there.
tier_of() {
  local listed
  read -r -a listed <"$1/bench/tiers.txt"
  if [ "$2" = "${listed[-1]}" ]; then echo "$1/casegen$exe"; else echo "$1/bench/casegen-$2$exe"; fi
}
read -r -a tiers <"$bin/bench/tiers.txt"
widest=${tiers[-1]}
narrower=("${tiers[@]:0:${#tiers[@]}-1}")
# The tier that casegen takes here: the widest, unless that is the AVX-512 tier and the CPU lacks
# what it needs (Linux's names of the CPU's flags).
taken=$widest
if [ "$widest" = avx512 ]; then
  for flag in avx512f avx512bw avx512dq avx512vl avx512cd avx512vbmi avx512_vbmi2; do
    grep -qw "$flag" /proc/cpuinfo || taken=${narrower[-1]}
  done
fi

# Instructions, not seconds: the same count on every run of the same binary and data. Each count
# is given a value, with the functions that take most of it.
values=3000300
# Function names as a line shows them: the writer's loops by the kind of line, not their lambdas.
short_names() {
  sed -E 's/casegen:://g; s/\(anonymous namespace\):://g; s/bool put_values/put_values/g; s/\(writer&[^)]*\)::\{lambda\([^)]*\)#1\}::operator\(\)( const)?(\([^)]*\))?( const)?//g
    s/(void )?read_case<&([a-z0-9_]+)::read_values>(\(solved&\))?/read_case<\2>/g
    s/\(line_values\)1/non_negative/g; s/\(line_values\)2/below_2_53/g; s/\(line_values\)3/below_2_26/g'
}
x86_64_count() { # PROGRAM: the count of one run on the data in $dir
  valgrind --tool=callgrind --callgrind-out-file="$dir.callgrind" "$1" >/dev/null 2>&1
  callgrind_annotate "$dir.callgrind" | short_names | awk -v values=$values '
    / PROGRAM TOTALS/ { gsub(",", "", $1); total = $1 }
    /\?\?\?:/ && n < 4 {
      name = substr($0, index($0, "???:") + 4); sub(/ \[.*$/, "", name); sub(/\(.*$/, "", name); gsub(",", "", $1)
      if ($1 / values >= 0.5) top = top sprintf(", %s %.1f", name, $1 / values); n++
    }
    END { printf "%.1f%s", total / values, top }'
  rm -f "$dir.callgrind"
}
# 32-bit x86 and 64-bit ARM: qemu-i386 (qemu-aarch64) logs each instruction of the static i686
# build (the Windows exe's code and flags) or aarch64 build with its function. 30 cases of 2000
# values less 30 cases of 3 leaves the values' own cost. Its outputs are checked against the
# native stream program's on the same data; a case that differs is said, and ends the report.
emulated_log=/dev/shm/casegen-emulated.log
emulated_count() { # EMULATOR DIR PROGRAM SHAPE: DIR is the data directory baked into PROGRAM
  local emulator=$1 edir=$2
  one() { # VALUES: "function count" lines, and TOTAL
    rm -rf "$edir" "$edir-expected" && mkdir -p "$edir" "$edir-expected" && "$host/bench/gen-largest" "$edir" "$1" "$3"
    "$host/bench/stream" "$edir"
    for c in $(seq 1 30); do mv "$edir/.$c.out" "$edir-expected/"; done
    "$emulator" -one-insn-per-tb -d nochain,exec -D "$emulated_log" "$2"
    for c in $(seq 1 30); do
      cmp -s "$edir/.$c.out" "$edir-expected/.$c.out" ||
        { echo "bench: $2: case $c differs from the stream program" >&2; touch "$emulated_log.differs"; }
    done
    rm -rf "$edir-expected"
    awk '{ c[$NF]++; t++ } END { for (f in c) print f, c[f]; print "TOTAL", t }' "$emulated_log"
    rm -f "$emulated_log"
  }
  one 2000 "$3" "$4" >"$emulated_log.big"
  one 3 "$3" "$4" >"$emulated_log.small"
  awk -v values=$((30 * 1997)) 'NR == FNR { small[$1] = $2; next } { print $1, ($2 - small[$1]) / values }' \
    "$emulated_log.small" "$emulated_log.big" | sort -k2 -rn | awk '
      $1 == "TOTAL" { total = $2; next } n < 3 && $2 >= 0.5 { top = top sprintf(", %s %.1f", $1, $2); n++ }
      END { printf "%.1f%s", total, top }' | c++filt -p | short_names
  rm -f "$emulated_log.big" "$emulated_log.small" && rm -rf "$edir"
}
# The instruction sets counted under emulation: each "NAME COMPILER EMULATOR", its build preset
# bench-NAME, its data directory /tmp/casegen-bench-NAME.
emulated=()
if [ "$target" = linux ]; then
  for set in "i686 i686-linux-gnu-g++ qemu-i386" "aarch64 aarch64-linux-gnu-g++ qemu-aarch64"; do
    read -r name compiler emulator <<<"$set"
    if ! command -v "$compiler" >/dev/null || ! command -v "$emulator" >/dev/null; then
      echo "$name: not counted: its static build needs $compiler and $emulator (qemu-user)"
      continue
    fi
    cmake --preset "bench-$name" >/dev/null
    cmake --build --preset "bench-$name" >/dev/null
    emulated+=("$set")
  done
  trap 'rm -f "$emulated_log" "$emulated_log.big" "$emulated_log.small" "$emulated_log.differs"' EXIT
fi

# mixed: each case's limit drawn over every bit width, so that many outputs are short (the
# targets: 70 x86-64, 100 i686 and 90 aarch64 instructions a value on the widest tier); long:
# limits of 2^59 or more, every output of 18 or 19 digits (80). On both, at most the truncating
# floor's time and 1.6x the in-place floor's.
for shape in mixed long; do
  case $shape in
    mixed) x86_target=70 i686_target=100 aarch64_target=90 ;;
    long) x86_target=80 i686_target="" aarch64_target="" ;;
  esac
  floor_target=1.0 in_place_target=1.6
  [ "$target" = linux ] || floor_target="" in_place_target="" # emulated or wine-started times have none

  rm -rf "$dir" "$dir-expected"
  mkdir -p "$dir" "$dir-expected"
  "$host/bench/gen-largest" "$dir" 100010 "$shape"
  "${run[@]}" "$bin/bench/stream$exe" "$dir_arg"
  for c in $(seq 1 30); do mv "$dir/.$c.out" "$dir-expected/"; done
  pinned=() pinned_runs=()
  for tier in "${narrower[@]}"; do
    pinned+=("$(tier_of "$bin" "$tier")")
    pinned_runs+=("$tier=${run[*]} $(tier_of "$bin" "$tier")")
  done
  for program in "${casegens[@]}" "${pinned[@]}"; do
    rm -f "$dir"/.*.out
    "${run[@]}" "$program"
    for c in $(seq 1 30); do
      cmp -s "$dir/.$c.out" "$dir-expected/.$c.out" || { echo "bench: $program: case $c differs from the stream program" >&2; exit 1; }
    done
  done
  sync # so that writing back the new files does not land in the measured runs

  echo
  echo "$(cat "$dir"/.*.in | wc -c | awk '{ printf "%.1f", $1 / 1e6 }') MB of input, $(cat "$dir-expected"/.*.out | wc -c |
    awk '{ printf "%.1f", $1 / 1e6 }') MB of output ($shape); $target; $rounds interleaved rounds; $(nproc) cores; $(date -u +%F)"
  echo "$dir is on $(findmnt -n -o FSTYPE,OPTIONS -T "$dir" 2>/dev/null || echo "a file system findmnt does not name")"
  # The in-place floor (POSIX only) writes over each output and cuts it to length, freeing nothing.
  floors=("floor=${run[*]} $bin/bench/floor$exe $dir_arg $dir_arg-expected")
  [ "$target" != linux ] || floors+=("in-place=$bin/bench/floor $dir $dir-expected in-place")
  # Outputs that exist, as a setter's directory nearly always has them: each run finds the last one's.
  table=$("$host/bench/measure" "$rounds" "${floors[@]}" \
    "copy=${run[*]} $bin/bench/copy$exe $dir_arg" "stream=${run[*]} $bin/bench/stream$exe $dir_arg" \
    "casegen=${run[*]} $bin/casegen$exe" "${pinned_runs[@]}" ${casegens[1]:+"libc++=${casegens[1]}"})
  echo "$table"
  awk -v target="$floor_target" -v in_place_target="$in_place_target" -v linux="$([ "$target" = linux ] && echo 1)" \
    -v narrower="${narrower[*]}" -v taken="$taken" -v timed="$([ "$target" = win32 ] || echo 1)" '
    $1 == "floor" { floor = $2 } $1 == "in-place" { in_place = $2 } $1 == "copy" { copy = $2; copy_rss = $4 }
    $1 == "stream" { stream = $2 } $1 == "casegen" { cg = $2; rss = $4 } $1 == "libc++" { libcxx = $2 }
    { time[$1] = $2; user[$1] = $6 }
    END {
      n = split(narrower, t, " "); others = ""
      for (i = 1; i <= n; i++) others = others sprintf("%sthe %s tier: %.2fx", i > 1 ? "; " : "", t[i], time[t[i]] / floor)
      printf "casegen / floor   = %.2fx%s%s\n", cg / floor, target == "" ? "" : " (target at most " target "x)", n ? " (" others ")" : ""
      if (in_place)
        printf "casegen / in-place = %.2fx%s\n", cg / in_place, in_place_target == "" ? "" : " (target at most " in_place_target "x)"
      # The tier casegen takes against the next narrower one: their own work, which the user time is.
      if (n && timed && taken != t[n] && user[t[n]] > 0)
        printf "%-17s = %.2fx (user time; target at most 0.5x)\n", taken " / " t[n], user["casegen"] / user[t[n]]
      printf "casegen / copy    = %.2fx\n", cg / copy
      printf "stream / casegen  = %.1fx (target at least 10x)\n", stream / cg
      if (libcxx)
        printf "libc++ / casegen  = %.2fx (target at most 1.10x)\n", libcxx / cg
      if (linux)
        printf "casegen peak RSS  = %.1f MiB (target at most 8 MiB)\n", rss / 1024
      else
        printf "casegen peak RSS  = %.1f MiB, of which wine itself takes most (copy: %.1f MiB)\n", rss / 1024, copy_rss / 1024
    }' <<<"$table"

  # Over outputs already on the disk, as a run finds those of a run long before, and over none.
  if [ "$target" = linux ]; then
    for way in --settled "--fresh $dir"; do
      # shellcheck disable=SC2086 # the option and its directory are two words
      other=$("$host/bench/measure" $way "$rounds" "${floors[@]}" "casegen=$bin/casegen")
      what="over outputs already on the disk (a sync before each run)"
      [ "$way" = --settled ] || what="over no outputs"
      echo "$what:"
      tail -n +2 <<<"$other"
      awk -v what="$what" '$1 == "floor" { f = $2 } $1 == "in-place" { p = $2 } $1 == "casegen" { c = $2 }
        END { printf "casegen / floor   = %.2fx, / in-place = %.2fx (%s)\n", c / f, c / p, what }' <<<"$other"
    done
  fi
  rm -rf "$dir-expected"

  # Each tier's count, widest first; the targets are the widest tier's.
  # Each tier's own work timed in one process, from memory to nowhere (bench/own-work.cpp): exact,
  # where the user time above is counted by the tick on some kernels.
  [ "$target" != linux ] || "$host/bench/own-work" "$dir" "$rounds"

  # valgrind runs no AVX-512 instruction (and hides it from the CPU check, so that casegen would
  # take its AVX2 tier): that tier is timed only. The targets are the widest counted tier's.
  counted=""
  for ((i = ${#tiers[@]} - 1; i >= 0; i--)); do
    tier=${tiers[i]} label=$(tr a-z A-Z <<<"${tiers[i]}")
    if [ "$target" = linux ] && command -v valgrind >/dev/null; then
      if [ "$tier" = avx512 ]; then
        printf '%-17s = not counted: valgrind runs no AVX-512; timed above\n' "x86-64 $label"
        continue
      fi
      printf '%-17s = %s instructions a value%s\n' "x86-64 $label" "$(x86_64_count "$(tier_of "$bin" "$tier")")" \
        "$([ -z "$counted" ] && echo " (callgrind; target at most $x86_target)")"
      counted=$tier
    fi
  done
  for set in "${emulated[@]}"; do
    read -r name compiler emulator <<<"$set"
    read -r -a set_tiers <"build/bench-$name/bench/tiers.txt"
    for ((i = ${#set_tiers[@]} - 1; i >= 0; i--)); do
      tier=${set_tiers[i]} label=$(tr a-z A-Z <<<"${set_tiers[i]}") target_note=""
      if [ "$tier" = "${set_tiers[-1]}" ]; then
        eval "limit=\${${name}_target:-}"
        target_note=" ($emulator${limit:+; target at most $limit})"
      fi
      printf '%-17s = %s instructions a value%s\n' "$name $label" \
        "$(emulated_count "$emulator" "/tmp/casegen-bench-$name" "$(tier_of "build/bench-$name" "$tier")" "$shape")" "$target_note"
      [ ! -e "$emulated_log.differs" ] || exit 1
    done
  done
  rm -rf "$dir"
done
