#!/usr/bin/env bash
# Makes this Debian 12 machine able to build casegen.exe and run it: the mingw-w64 cross
# compilers (i686, and x86-64 for the benchmark's exe), wine with its 32-bit side, and qemu's
# user-mode emulation registered with binfmt_misc: i386 (the kernel here cannot execute 32-bit
# x86 code, and wine re-executes its own loader) and aarch64 (the ARM build of the tests).
# Idempotent: installs only what is missing. Needs root.
set -euo pipefail

need=()
dpkg --print-foreign-architectures | grep -qx i386 || { dpkg --add-architecture i386; need+=(update); }
for pkg in wine wine32:i386 wine64 g++-mingw-w64-i686 g++-mingw-w64-x86-64; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'ok installed' || need+=("$pkg")
done

# qemu 10 (the first whose i386 emulation runs wine) is in backports.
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
  $qemu_ok || apt-get install -y -q --no-install-recommends -t bookworm-backports qemu-user
fi

binfmt=/proc/sys/fs/binfmt_misc
[ -f "$binfmt/register" ] || mount -t binfmt_misc binfmt_misc "$binfmt"
# register NAME MAGIC MASK: the interpreter opened now (F), so that it works in chroots too.
register() {
  [ -f "$binfmt/qemu-$1" ] || printf ':qemu-%s:M::%s:%s:%s:F\n' "$1" "$2" "$3" "$(command -v "qemu-$1")" >"$binfmt/register"
}
register i386 '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00' \
  '\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
register aarch64 '\x7fELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\xb7\x00' \
  '\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
echo "setup-wine32: ready ($(qemu-i386 --version | head -n 1); $(wine --version))"
