#!/usr/bin/env bash
# Makes this machine run programs for the instruction sets named (aarch64, i386) through qemu's
# user-mode emulation, registered with binfmt_misc until the next boot so that they start as
# native programs do (in chroots too: the interpreter is opened when registered). The tests want
# qemu 10, the first whose i386 emulation runs wine and the one whose instruction log baseline-isa
# reads: from the release itself where it has it (Debian 13), else from the release's backports
# (Debian 12), whose apt entry is added where the machine has none. Where neither has it (Ubuntu
# 24.04), the release's older qemu is installed and this says what that leaves out: baseline-isa
# is skipped, and the i386 emulation, which only a kernel without 32-bit x86 needs, is refused.
# Idempotent: installs and registers only what is missing. Needs root.
#   tools/setup-qemu.sh ARCH...
set -euo pipefail
here=$(dirname "$0")
[ $# -gt 0 ] || { echo "usage: tools/setup-qemu.sh ARCH..." >&2; exit 2; }
wanted=10

major() { sed -E 's/^([0-9]+:)?([0-9]+).*/\2/'; }
installed() { command -v qemu-aarch64 >/dev/null 2>&1 && qemu-aarch64 --version | head -n 1 | sed -E 's/.*version //' | major; }
if [ "$(installed || echo 0)" -lt $wanted ]; then
  export DEBIAN_FRONTEND=noninteractive
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  apt-get update -q
  candidate=$(apt-cache policy qemu-user | awk '/Candidate:/ { print $2 }')
  if [ -n "$candidate" ] && [ "$candidate" != "(none)" ] && [ "$(echo "$candidate" | major)" -ge $wanted ]; then
    apt-get install -y -q --no-install-recommends qemu-user
  else
    [ -z "$("$here/apt-backports.sh")" ] || apt-get update -q
    backported=$(apt-cache madison qemu-user | awk -F'|' -v s="$codename-backports/" 'index($3, s) { gsub(/ /, "", $2); print $2; exit }')
    if [ -n "$backported" ] && [ "$(echo "$backported" | major)" -ge $wanted ]; then
      apt-get install -y -q --no-install-recommends -t "$codename-backports" qemu-user
    elif ! command -v qemu-aarch64 >/dev/null 2>&1; then
      apt-get install -y -q --no-install-recommends qemu-user
    fi
  fi
fi

have=$(installed || echo 0)
if [ "$have" -lt $wanted ]; then
  echo "setup-qemu: qemu $have, not $wanted: neither ${codename:-this release} nor its backports has qemu $wanted."
  echo "setup-qemu: the tests run the aarch64 programs on it; baseline-isa, which reads qemu $wanted's instruction log, is skipped."
  for arch in "$@"; do
    [ "$arch" != i386 ] || { echo "setup-qemu: wine's 32-bit side needs qemu $wanted's i386 emulation: not registered" >&2; exit 1; }
  done
fi

binfmt=/proc/sys/fs/binfmt_misc
[ -f "$binfmt/register" ] || mount -t binfmt_misc binfmt_misc "$binfmt"
for arch in "$@"; do
  case $arch in
  aarch64)
    magic='\x7fELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\xb7\x00'
    mask='\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff' ;;
  i386)
    magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
    mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff' ;;
  *) echo "setup-qemu: no entry for $arch" >&2; exit 2 ;;
  esac
  [ -f "$binfmt/qemu-$arch" ] ||
    printf ':qemu-%s:M::%s:%s:%s:F\n' "$arch" "$magic" "$mask" "$(command -v "qemu-$arch")" >"$binfmt/register"
done
echo "setup-qemu: $* ready ($(qemu-aarch64 --version | head -n 1))"
