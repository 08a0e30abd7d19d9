#!/usr/bin/env bash
# Makes this Debian machine able to build the Windows exes and run them: the mingw-w64 cross
# compilers (i686, and x86-64 for the 64-bit exes) and wine with its 32-bit side (which adds the
# i386 architecture to dpkg). Where the kernel runs no 32-bit x86 program itself (wine re-executes
# its own 32-bit loader), it also has tools/setup-qemu.sh register qemu's i386 emulation.
# Idempotent: installs only what is missing. Needs root.
set -euo pipefail
here=$(dirname "$0")

need=()
dpkg --print-foreign-architectures | grep -qx i386 || { dpkg --add-architecture i386; need+=(update); }
for pkg in wine wine32:i386 wine64 g++-mingw-w64-i686 g++-mingw-w64-x86-64; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'ok installed' || need+=("$pkg")
done
if [ ${#need[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  pkgs=()
  for p in "${need[@]}"; do [ "$p" = update ] || pkgs+=("$p"); done
  [ ${#pkgs[@]} -eq 0 ] || apt-get install -y -q --no-install-recommends "${pkgs[@]}"
fi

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
[ -f /proc/sys/fs/binfmt_misc/qemu-i386 ] || runs_32_bit || "$here/setup-qemu.sh" i386
echo "setup-wine: ready ($(wine --version))"
