#!/usr/bin/env bash
# The hosted CI's workflow (.github/workflows/ci.yml) checked against the workflow schema, offline,
# by the action-validator that tools/test.sh installs from tools/workflow-check; then against the
# README: each command that the README prints for building and running casegen (the first command,
# the test command, Visual Studio's three lines, MSYS2's line) must stand in the workflow as it
# stands in the README, and the MINGW32 job must install the packages of the README's pacman line.
#   tests/workflow.sh SOURCE_DIR
set -uo pipefail
src=$1
workflow=$src/.github/workflows/ci.yml
readme=$src/README.md
validator=$src/tools/workflow-check/node_modules/.bin/action-validator
if [ ! -x "$validator" ]; then
  echo "skipped: no action-validator: tools/test.sh installs it with npm (cd tools/workflow-check && npm ci)"
  exit 77
fi
"$validator" "$workflow" || exit 1

commands=()
# The first command and the test command: the README's first sh block, less its comments.
while IFS= read -r line; do commands+=("$line"); done < <(awk '/^```sh$/ { on = 1; next } on && /^```$/ { exit } on' "$readme")
# Visual Studio's: the powershell block.
while IFS= read -r line; do commands+=("$line"); done < <(awk '/^```powershell$/ { on = 1; next } on && /^```$/ { exit } on' "$readme")
# MSYS2's: the sh block after its heading.
commands+=("$(awk '/^\*\*MSYS2 MinGW\*\*/ { m = 1 } m && /^```sh$/ { getline; print; exit }' "$readme")")
status=0
for command in "${commands[@]}"; do
  command=${command%%   #*} # a comment after three blanks is the README's note
  [ -n "$command" ] || continue
  if ! grep -qF -- "$command" "$workflow"; then
    echo "the README's command is not in the workflow as the README prints it: $command"
    status=1
  fi
done
packages=$(grep -o 'pacman -S [^`]*' "$readme" | head -n 1)
[ -n "$packages" ] || { echo "the README has no pacman line"; status=1; }
for package in ${packages#pacman -S }; do
  grep -q -- "system: MINGW32" "$workflow" && grep -A1 -- "system: MINGW32" "$workflow" | grep -qw -- "$package" ||
    { echo "the MINGW32 job does not install $package, as the README's pacman line does"; status=1; }
done
[ $status -ne 0 ] || echo "${#commands[@]} of the README's commands in the workflow, which the schema allows"
exit $status
