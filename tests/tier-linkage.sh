#!/usr/bin/env bash
# No wider tier's file defines a function with external linkage outside its tier's namespace: the
# shared headers' functions have internal linkage there, and no library template is instantiated
# in it. Where a compiler builds such a file for the tier's instructions as a whole (MSVC's /arch),
# a function it shared with the baseline would be a copy that the linker could hand to the
# baseline. Every function that the object file of a tier's folder (TIER/tier.cpp) under DIR
# defines globally or weakly, as NM lists it, must name casegen::TIER:: (its own functions, and
# read_case of its loop); and each must define one, so that the check is known to see them.
#   tier-linkage.sh NM DIR TIER...
set -euo pipefail
nm=$1 dir=$2
shift 2
[ $# -gt 0 ] || { echo "tier-linkage: no wider tier to check"; exit 1; }
said=""
for tier in "$@"; do
  mapfile -t objects < <(find "$dir" \( -path "*/solver/$tier/tier.cpp.o" -o -path "*/solver/$tier/tier.cpp.obj" \) | sort)
  [ ${#objects[@]} -gt 0 ] || { echo "tier-linkage: no object file of the $tier tier under $dir"; exit 1; }
  for object in "${objects[@]}"; do
    # "ADDRESS TYPE NAME": T and W (and GNU's i) are functions with external linkage.
    # (Section names, as .drectve in clang's COFF objects, are none.)
    functions=$("$nm" -C --defined-only "$object" | awk '$2 ~ /^[TWi]$/ && $3 !~ /^\./ { $1 = ""; $2 = ""; sub(/^  /, ""); print }')
    outside=$(grep -v "casegen::$tier::" <<<"$functions" | grep . | head -10 || true)
    if [ -n "$outside" ]; then
      echo "tier-linkage: $object defines functions with external linkage outside casegen::$tier:"
      echo "$outside"
      exit 1
    fi
    n=$(grep -c "casegen::$tier::" <<<"$functions" || true)
    [ "$n" -gt 0 ] || { echo "tier-linkage: $object defines no function of casegen::$tier: is the check blind?"; exit 1; }
    said="$said; $tier: $n functions, all its own"
  done
done
echo "tier-linkage: ${said#; }"
