#!/usr/bin/env bash
# Runs every test. On a fresh Debian machine (12 or 13; Ubuntu 24.04 by the same names) it first
# installs what the tests need (as root, only what is missing): the compilers (and the aarch64
# cross compiler), make and Ninja, GoogleTest (built and as sources), clang's sanitizer runtime
# and libc++ (the release's default clang, by the unversioned names), strace, tmux, libfuse3 (for
# a file system that fails on demand), e2fsprogs (an ext4 image to mount), then through
# tools/setup-wine.sh the Windows cross compilers and wine, and through tools/setup-qemu.sh qemu's
# aarch64 emulation; npm where the machine has none (Debian's), and with it the checker of the
# hosted CI's workflow.
# Then: the unit and end-to-end suites natively and on the Windows exes under wine (dev), again
# with clang's libc++ (libcxx), with the number code in plain words (scalar), on 64-bit ARM under
# emulation on NEON, on plain words and on NEON with char signed as Apple's arm64 has it
# (aarch64, aarch64-words, aarch64-signed-char), under clang's AddressSanitizer and UBSan with a
# bounded fuzz run (asan), and under g++'s (asan-gcc), whose intrinsic headers differ.
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
for pkg in cmake make ninja-build g++ g++-aarch64-linux-gnu libgtest-dev googletest \
  clang libclang-rt-dev libc++-dev libc++abi-dev strace tmux libfuse3-dev e2fsprogs; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'ok installed' || need+=("$pkg")
done
# npm by the command: a machine may have it from elsewhere, with a Node.js that Debian's would clash with.
command -v npm >/dev/null || need+=(npm)
if [ ${#need[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${need[@]}"
fi
tools/setup-wine.sh
tools/setup-qemu.sh aarch64
# The hosted CI's workflow is checked offline by action-validator, from the npm registry, at the
# versions and hashes that tools/workflow-check's lock file names.
if [ ! -x tools/workflow-check/node_modules/.bin/action-validator ]; then
  (cd tools/workflow-check && npm ci --no-audit --no-fund --loglevel=error)
fi
echo "test: machine ready after ${SECONDS}s"

for preset in dev libcxx scalar aarch64 aarch64-words aarch64-signed-char asan asan-gcc; do
  cmake --workflow --preset "$preset"
  echo "test: $preset passed after ${SECONDS}s"
done
echo "test: done after ${SECONDS}s"
