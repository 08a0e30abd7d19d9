#!/usr/bin/env bash
# Runs the README's two commands as a new maintainer would on a bare Debian: RELEASE (bookworm,
# trixie, ...) made by debootstrap --variant=minbase in DIR from the archive this machine's apt
# already uses, with one-line apt sources (as Debian's installer writes), /proc, /sys, /dev and a
# tmpfs /tmp, and a clone of this repository's HEAD at /root/casegen. The test command (.ci/run)
# runs from env -i: no locale, a bare PATH (and this machine's CA certificates for Node.js). Then
# the first command, whose 30 outputs must be the ones the straightforward stream program (built
# by the tests) writes for data/. Needs root and debootstrap; a DIR made by an earlier run is used
# again (its packages stay, the clone is made anew).
#   tools/bare-debian.sh RELEASE [DIR]    (DIR defaults to /srv/casegen-RELEASE)
set -euo pipefail
release=${1:?usage: tools/bare-debian.sh RELEASE [DIR]}
root=${2:-/srv/casegen-$release}
repo=$(cd "$(dirname "$0")/.." && pwd)

command -v debootstrap >/dev/null || { echo "bare-debian: needs debootstrap (apt-get install debootstrap)" >&2; exit 1; }
# The archive that this machine's apt uses for its own release (not its security archive).
archive=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' 2>/dev/null |
  awk '$2 !~ /security|updates|backports/ { print $1; exit }')
[ -n "$archive" ] || { echo "bare-debian: no archive found in this machine's apt sources" >&2; exit 1; }

if [ ! -x "$root/usr/bin/apt-get" ]; then
  debootstrap --variant=minbase "$release" "$root" "$archive"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
# And, as its resolver, this machine's CA certificates, given to Node.js as extra ones: a network
# that reaches the npm registry through a TLS proxy of its own needs them.
ca=()
if [ -f /etc/ssl/certs/ca-certificates.crt ]; then
  cp /etc/ssl/certs/ca-certificates.crt "$root/etc/casegen-host-ca.crt"
  ca=(NODE_EXTRA_CA_CERTS=/etc/casegen-host-ca.crt)
fi

mounted=()
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -R -l "${mounted[i]}" 2>/dev/null || true; done
}
trap cleanup EXIT
mount -t proc proc "$root/proc" && mounted+=("$root/proc")
mount --rbind /sys "$root/sys" && mounted+=("$root/sys")
mount --rbind /dev "$root/dev" && mounted+=("$root/dev")
mount -t tmpfs tmpfs "$root/tmp" && mounted+=("$root/tmp")

rm -rf "$root/root/casegen"
git clone -q "$repo" "$root/root/casegen"
in_chroot() { chroot "$root" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin CI=true "${ca[@]}" "$@"; }

start=$SECONDS
in_chroot bash /root/casegen/.ci/run
echo "bare-debian: $release: the test command passed in $((SECONDS - start)) s"

start=$SECONDS
in_chroot bash -c 'cd /root/casegen && cmake -S . -B build && cmake --build build && build/casegen'
echo "bare-debian: $release: the first command took $((SECONDS - start)) s"
in_chroot bash -c 'cd /root/casegen && rm -rf /tmp/expected && mkdir /tmp/expected && cp data/.*.in /tmp/expected/ &&
  build/dev/tests/stream_reference /tmp/expected &&
  for c in $(seq 1 30); do cmp data/.$c.out /tmp/expected/.$c.out || exit 1; done'
echo "bare-debian: $release: the 30 outputs are the stream program's"
