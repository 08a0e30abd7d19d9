#!/usr/bin/env bash
# Builds casegen as a new user would with a multi-config generator (Ninja Multi-Config, no
# --config) for a scratch copy of data/, then checks that the plain command built casegen alone,
# gave the optimised program at the top of the build tree, and that its outputs are the stream
# program's.
#   multi-config.sh SOURCE WORK STREAM
set -euo pipefail
src=$1 work=$2 stream=$3
command -v ninja >/dev/null || { echo "multi-config: skipped: needs Ninja (apt-get install ninja-build)"; exit 77; }
rm -rf "$work"
mkdir -p "$work"
cp -r "$src/data" "$work/data"
rm -f "$work/data"/.*.out
cp -r "$work/data" "$work/expected"

cmake -S "$src" -B "$work/build" -G "Ninja Multi-Config" -DDATA_DIR="$work/data" >"$work/configure.log"
cmake --build "$work/build" --verbose >"$work/build.log"
# casegen alone, and the one line on how to build the tests.
grep -q -- '-- Building casegen alone; for its tests: ' "$work/configure.log" ||
  { echo "multi-config: configure did not say how to build the tests:"; cat "$work/configure.log"; exit 1; }
if grep -E 'Linking' "$work/build.log" | grep -v -E 'casegen_solver|casegen_platform|/casegen$|-o casegen '; then
  echo "multi-config: the plain build linked more than casegen"
  exit 1
fi
if ! grep -E -- ' -c [^ ]*/src/main\.cpp' "$work/build.log" | grep -q -- ' -O3 .*-DNDEBUG'; then
  echo "multi-config: main.cpp was not compiled optimised:"
  grep -E 'main\.cpp' "$work/build.log"
  exit 1
fi

printed=$("$work/build/casegen" 2>&1) || { echo "multi-config: casegen failed: $printed"; exit 1; }
[ -z "$printed" ] || { echo "multi-config: casegen printed: $printed"; exit 1; }
"$stream" "$work/expected"
for c in $(seq 1 30); do
  cmp "$work/data/.$c.out" "$work/expected/.$c.out"
done
rm -rf "$work"
echo "multi-config: build/casegen is the optimised build; its 30 outputs are the stream program's"
