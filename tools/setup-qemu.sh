#!/usr/bin/env bash
# Makes this Debian machine run programs for the instruction sets named (aarch64, i386) through
# qemu's user-mode emulation, registered with binfmt_misc until the next boot so that they start
# as native programs do (in chroots too: the interpreter is opened when registered). qemu 10 is
# the first whose i386 emulation runs wine; it comes from the release itself where the release has
# it (Debian 13), else from the release's backports, whose apt entry is added only then.
# Idempotent: installs and registers only what is missing. Needs root.
#   tools/setup-qemu.sh ARCH...
set -euo pipefail
here=$(dirname "$0")
[ $# -gt 0 ] || { echo "usage: tools/setup-qemu.sh ARCH..." >&2; exit 2; }

major() { sed -E 's/^([0-9]+:)?([0-9]+).*/\2/'; }
if ! command -v qemu-aarch64 >/dev/null 2>&1 || [ "$(qemu-aarch64 --version | head -n 1 | sed -E 's/.*version //' | major)" -lt 10 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  candidate=$(apt-cache policy qemu-user | awk '/Candidate:/ { print $2 }')
  if [ -n "$candidate" ] && [ "$candidate" != "(none)" ] && [ "$(echo "$candidate" | major)" -ge 10 ]; then
    apt-get install -y -q --no-install-recommends qemu-user
  else
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    [ -z "$("$here/apt-backports.sh")" ] || apt-get update -q
    apt-get install -y -q --no-install-recommends -t "$codename-backports" qemu-user
  fi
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
