#!/usr/bin/env bash
# On a CPU with no more than SSE2 and SSE3, casegen must run its baseline tier and no wider
# instruction. qemu runs wide instructions even where the CPU model it reports lacks them, so the
# proof is its log of every instruction it translated: casegen (and the C library under it) on the
# qemu64 model may show no ymm, zmm or mask register and no SSSE3, SSE4, AVX or BMI mnemonic. On
# qemu's widest model the same run must show the AVX2 tier's own instructions, so that the check
# is known to see them, and both runs must write the same outputs. That model has no AVX-512, so
# the AVX-512 tier's check must pass it over, and no zmm or mask register may show there either.
#   baseline-isa.sh CASEGEN DATA_DIR SAMPLES
set -euo pipefail
casegen=$1 dir=$2 samples=$3
command -v qemu-x86_64 >/dev/null || { echo "skipped: no qemu-x86_64 (tools/setup-qemu.sh installs it)"; exit 77; }
# Its instruction log and CPU models as qemu 10 has them: an older one (Ubuntu 24.04's 8.2) is not read.
version=$(qemu-x86_64 --version | head -n 1 | sed -E 's/.*version ([0-9]+).*/\1/')
[ "$version" -ge 10 ] || { echo "skipped: baseline-isa reads qemu 10's instruction log; this qemu is $version"; exit 77; }
log=$dir-qemu.log
trap 'rm -rf "$dir" "$dir-first" "$log"' EXIT
rm -rf "$dir" "$dir-first" && mkdir -p "$dir"
cp "$samples"/.*.in "$dir"/

# translate MODEL: runs casegen on qemu's CPU model MODEL; the instructions it translated, one a
# line, mnemonic and operands.
translate() {
  rm -f "$dir"/.*.out
  qemu-x86_64 -cpu "$1" -d in_asm -D "$log" "$casegen"
  awk '/^0x[0-9a-f]+:/ { for (i = 2; i <= NF && $i ~ /^[0-9a-f][0-9a-f]$/; i++); $1 = ""; print substr($0, index($0, $i)) }' "$log"
}
ssse3='pshufb|pmaddubsw|palignr|ph(add|sub)(w|d|sw)|pabs[bwd]|psign[bwd]|pmulhrsw'
sse4='pblendw|pblendvb|blendv?p[sd]|pmulld|pmuldq|pextr[bdq]|pinsr[bdq]|ptest|packusdw|p(min|max)(sb|sd|uw|ud)'
sse4="$sse4|pmov[sz]x[bwd][wdq]|round[ps][sd]|dpp[sd]|mpsadbw|phminposuw|pcmpeqq|pcmpgtq|movntdqa|insertps|extractps"
sse4="$sse4|pcmp[ei]stri|pcmp[ei]strm|crc32[bwlq]?|popcnt[wlq]?"
bmi='lzcnt[wlq]?|andn[lq]?|bextr[lq]?|blsi[lq]?|blsmsk[lq]?|blsr[lq]?|bzhi[lq]?|mulx[lq]?|pdep[lq]?|pext[lq]?|rorx[lq]?|[ls]h[lr]x[lq]?|sarx[lq]?'
wide="^(v[a-z0-9]+|k[a-z]+[bwdq]|$ssse3|$sse4|$bmi) |%[yz]mm|%k[0-7]"

narrow=$(translate qemu64) || { echo "baseline-isa: casegen failed on qemu64 (an instruction the model lacks?)"; exit 1; }
mkdir -p "$dir-first" && cp "$dir"/.*.out "$dir-first"/
found=$(grep -E "$wide" <<<"$narrow" | sort | uniq -c | sort -rn | head -20 || true)
if [ -n "$found" ]; then
  echo "baseline-isa: on qemu64 casegen ran instructions beyond SSE2 and SSE3:"
  echo "$found"
  exit 1
fi
widest=$(translate max) || { echo "baseline-isa: casegen failed on qemu's max model"; exit 1; }
for mark in 'vpmaddubsw .*%ymm' 'vpmuludq .*%ymm'; do
  grep -qE "^$mark" <<<"$widest" || { echo "baseline-isa: on qemu's max model casegen ran no $mark: the AVX2 tier was not taken"; exit 1; }
done
found=$(grep -E '%zmm|%k[0-7]' <<<"$widest" | sort | uniq -c | sort -rn | head -10 || true)
[ -z "$found" ] || { echo "baseline-isa: on qemu's max model, which has no AVX-512, casegen ran:"; echo "$found"; exit 1; }
for out in "$dir-first"/.*.out; do
  cmp "$out" "$dir/${out##*/}"
done
echo "baseline-isa: $(wc -l <<<"$narrow") instructions translated on qemu64, none beyond SSE3; the AVX2 tier on qemu's max model, no AVX-512; the same outputs"
