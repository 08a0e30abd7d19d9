#!/usr/bin/env bash
# Makes this Debian 12 machine able to build casegen.exe and run it: the mingw-w64 cross
# compilers (i686, and x86-64 for the benchmark's exe), wine with its 32-bit side, and qemu's
# i386 user-mode emulation registered with binfmt_misc (the kernel here cannot execute 32-bit x86
# code, and wine re-executes its own loader).
# Idempotent: installs only what is missing. Needs root.
set -euo pipefail

need=()
dpkg --print-foreign-architectures | grep -qx i386 || { dpkg --add-architecture i386; need+=(update); }
for pkg in wine wine32:i386 wine64 g++-mingw-w64-i686 g++-mingw-w64-x86-64; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'ok installed' || need+=("$pkg")
done

backports=/etc/apt/sources.list.d/casegen-backports.sources
if [ ! -f "$backports" ]; then
  # Copy the machine's own first Debian entry, so the archive host is the one it already uses.
  awk 'BEGIN{RS=""; ORS="\n\n"} NR==1{print; exit}' /etc/apt/sources.list.d/debian.sources \
    | sed -E 's/^Suites:.*/Suites: bookworm-backports/' >"$backports"
  need+=(update)
fi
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

qemu=$(command -v qemu-i386)
binfmt=/proc/sys/fs/binfmt_misc
[ -f "$binfmt/register" ] || mount -t binfmt_misc binfmt_misc "$binfmt"
if [ ! -f "$binfmt/qemu-i386" ]; then
  magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  printf ':qemu-i386:M::%s:%s:%s:F\n' "$magic" "$mask" "$qemu" >"$binfmt/register"
fi
echo "setup-wine32: ready ($(qemu-i386 --version | head -n 1); $(wine --version))"
