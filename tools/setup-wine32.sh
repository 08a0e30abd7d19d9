#!/usr/bin/env bash
# Makes this Debian 12 machine able to build casegen.exe and run it: the mingw-w64 cross
# compilers (i686, and x86-64 for the benchmark's exe), wine with its 32-bit side (which adds
# the i386 architecture to dpkg), qemu's user-mode emulation from the release's backports (an
# apt entry of its own), registered with binfmt_misc until the next boot for aarch64 (the ARM
# build of the tests) and, only where the kernel cannot run 32-bit x86 programs itself, for i386
# (wine re-executes its own 32-bit loader). Idempotent: installs only what is missing. Needs root.
set -euo pipefail

need=()
dpkg --print-foreign-architectures | grep -qx i386 || { dpkg --add-architecture i386; need+=(update); }
for pkg in wine wine32:i386 wine64 g++-mingw-w64-i686 g++-mingw-w64-x86-64; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'ok installed' || need+=("$pkg")
done

# qemu 10 (the first whose i386 emulation runs wine) is in backports.
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
wrote=$("$(dirname "$0")/apt-backports.sh")
[ -z "$wrote" ] || need+=(update)
qemu_ok=false
if command -v qemu-i386 >/dev/null 2>&1 && qemu-i386 --version | grep -qE 'version ([1-9][0-9])\.'; then
  qemu_ok=true
fi

if [ ${#need[@]} -gt 0 ] || ! $qemu_ok; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  pkgs=()
  for p in "${need[@]}"; do [ "$p" = update ] || pkgs+=("$p"); done
  [ ${#pkgs[@]} -eq 0 ] || apt-get install -y -q --no-install-recommends "${pkgs[@]}"
  $qemu_ok || apt-get install -y -q --no-install-recommends -t "$codename-backports" qemu-user
fi

binfmt=/proc/sys/fs/binfmt_misc
[ -f "$binfmt/register" ] || mount -t binfmt_misc binfmt_misc "$binfmt"
# register NAME MAGIC MASK: the interpreter opened now (F), so that it works in chroots too.
register() {
  [ -f "$binfmt/qemu-$1" ] || printf ':qemu-%s:M::%s:%s:%s:F\n' "$1" "$2" "$3" "$(command -v "qemu-$1")" >"$binfmt/register"
}
# Whether the kernel runs a 32-bit x86 program itself: a static one of 91 bytes that exits with 0.
runs_32_bit() {
  local probe ok=1
  probe=$(mktemp /tmp/casegen-i386.XXXXXX)
  printf '\x7fELF\x01\x01\x01\0\0\0\0\0\0\0\0\0\x02\0\x03\0\x01\0\0\0\x54\x80\x04\x08\x34\0\0\0\0\0\0\0\0\0\0\0\x34\0\x20\0\x01\0\0\0\0\0\0\0\x01\0\0\0\0\0\0\0\0\x80\x04\x08\0\x80\x04\x08\x5b\0\0\0\x5b\0\0\0\x05\0\0\0\0\x10\0\0\x31\xdb\x31\xc0\x40\xcd\x80' >"$probe"
  chmod +x "$probe"
  "$probe" 2>/dev/null && ok=0
  rm -f "$probe"
  return $ok
}
[ -f "$binfmt/qemu-i386" ] || runs_32_bit || register i386 '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00' \
  '\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
register aarch64 '\x7fELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\xb7\x00' \
  '\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
echo "setup-wine32: ready ($(qemu-i386 --version | head -n 1); $(wine --version))"
