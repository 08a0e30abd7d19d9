#!/usr/bin/env bash
# An exe's own code outside its wider tiers uses no instruction beyond SSE2: every function of the
# solver's object files under DIR, as OBJDUMP disassembles them, but those of the wider tiers'
# namespaces (casegen::TIER), may use no ymm, zmm or mask register and no SSSE3, SSE4, AVX or BMI
# mnemonic; and each wider tier's functions do use wide instructions, so that the check is known
# to see them. Where the AVX-512 tier is one of them, no other function may use its registers or
# its instructions, and it does.
#   baseline-objects.sh OBJDUMP DIR TIER...
set -euo pipefail
objdump=$1 dir=$2
shift 2
tiers=$(IFS='|'; echo "$*") # the wider tiers' names
mapfile -t objects < <(find "$dir" -name '*.obj' -o -name '*.o' | sort)
[ ${#objects[@]} -gt 0 ] || { echo "baseline-objects: no object files under $dir"; exit 1; }
wide='^(v[a-z0-9]+|k[a-z]+[bwdq]|pshufb|pmaddubsw|palignr|ph(add|sub)(w|d|sw)|pabs[bwd]|psign[bwd]|pmulhrsw'
wide="$wide|pblendw|pblendvb|blendv?p[sd]|pmulld|pmuldq|pextr[bdq]|pinsr[bdq]|ptest|packusdw|p(min|max)(sb|sd|uw|ud)"
wide="$wide|pmov[sz]x[bwd][wdq]|round[ps][sd]|pcmpeqq|pcmpgtq|pcmp[ei]str[im]|crc32[bwlq]?|popcnt[wlq]?"
wide="$wide|lzcnt[wlq]?|andn[lq]?|bextr[lq]?|blsi[lq]?|blsmsk[lq]?|blsr[lq]?|bzhi[lq]?|mulx[lq]?|pdep[lq]?|pext[lq]?"
wide="$wide|rorx[lq]?|[ls]h[lr]x[lq]?|sarx[lq]?)( |$)|%[yz]mm|%k[0-7]"
# Each instruction as "FUNCTION<tab>INSTRUCTION", the function's name demangled (a template's after
# its return type).
listing=$("$objdump" -d -C --no-show-raw-insn "${objects[@]}" | awk '
  /^[0-9a-f]+ <.*>:$/ { name = substr($0, index($0, "<") + 1); sub(/>:$/, "", name); next }
  /^ +[0-9a-f]+:\t/ { sub(/^ +[0-9a-f]+:\t/, ""); print name "\t" $0 }')
found=$(awk -F'\t' -v tiers="(^| )casegen::($tiers)::" '$1 !~ tiers' <<<"$listing" | awk -F'\t' -v wide="$wide" '$2 ~ wide' | head -10 || true)
if [ -n "$found" ]; then
  echo "baseline-objects: instructions beyond SSE2 outside the wider tiers:"
  echo "$found"
  exit 1
fi
counts=""
for tier in "$@"; do
  n=$(awk -F'\t' -v ns="(^| )casegen::$tier::" -v wide="$wide" '$1 ~ ns && $2 ~ wide' <<<"$listing" | wc -l)
  [ "$n" -gt 0 ] || { echo "baseline-objects: the $tier tier's namespace uses no wide instruction: is the check blind?"; exit 1; }
  counts="$counts; the $tier tier's own: $n wide instructions"
done
# AVX-512: the zmm and mask registers, the upper sixteen xmm and ymm ones, and the instructions
# that AVX-512 brought for the narrower ones too.
avx512='%zmm|%k[0-7]|%[xy]mm(1[6-9]|2[0-9]|3[01])|^(vpermb|vpermi2[bwdq]|vpermt2[bwdq]|vpcompress[bwdq]|vpexpand[bwdq]'
avx512="$avx512|vpternlog[dq]|vmovdqu(8|16|32|64)|vmovdqa(32|64)|vplzcnt[dq]|vpmullq|vpmovq2m|vpmovm2[bwdq])( |$)"
if [[ " $* " == *" avx512 "* ]]; then
  found=$(awk -F'\t' '$1 !~ /(^| )casegen::avx512::/' <<<"$listing" | awk -F'\t' -v wide="$avx512" '$2 ~ wide' | head -10 || true)
  if [ -n "$found" ]; then
    echo "baseline-objects: AVX-512 instructions outside the AVX-512 tier:"
    echo "$found"
    exit 1
  fi
  n=$(awk -F'\t' -v wide="$avx512" '$1 ~ /(^| )casegen::avx512::/ && $2 ~ wide' <<<"$listing" | wc -l)
  [ "$n" -gt 0 ] || { echo "baseline-objects: the avx512 tier's namespace uses no AVX-512 instruction: is the check blind?"; exit 1; }
  counts="$counts; AVX-512 only there ($n)"
fi
echo "baseline-objects: ${#objects[@]} object files; outside the wider tiers nothing beyond SSE2$counts"
