#!/usr/bin/env bash
# tools/apt-backports.sh on scratch trees laid out as Debian 12 machines lay out apt: the entry it
# writes for one-line and for deb822 sources, a leftover empty entry written again, a usable one
# left alone, and a machine with no entry for the release refused; and as Ubuntu 24.04 lays it out,
# with the backports among its own suites: no entry written.
#   apt-backports.sh SOURCE
set -euo pipefail
script=$1/tools/apt-backports.sh
work=$(mktemp -d /tmp/casegen-apt.XXXXXX)
trap 'rm -rf "$work"' EXIT
failed=0
n=0

# lay NAME: a scratch root with os-release; the case adds its apt files.
lay() {
  root=$work/$1
  mkdir -p "$root/etc/apt/sources.list.d"
  printf 'PRETTY_NAME="Debian GNU/Linux 12 (bookworm)"\nVERSION_CODENAME=bookworm\nID=debian\n' >"$root/etc/os-release"
}
# expect NAME WHAT STATUS EXPECTED-ENTRY: runs the script on the root, checks its status and the entry.
expect() {
  local status=0 out
  out=$("$script" "$root" 2>"$root.err") || status=$?
  n=$((n + 1))
  local got
  got=$(cat "$root/etc/apt/sources.list.d/casegen-backports.sources" 2>/dev/null || echo "(none)")
  if [ "$status" != "$2" ] || [ "$got" != "$3" ]; then
    printf 'FAIL %s: status %s (expected %s)\n%s\n--- entry:\n%s\n--- expected:\n%s\n' "$1" "$status" "$2" \
      "$(cat "$root.err")" "$got" "$3"
    failed=$((failed + 1))
  fi
  [ "$2" != 0 ] || [ -z "$out" ] || [ "$out" = "$root/etc/apt/sources.list.d/casegen-backports.sources" ] ||
    { echo "FAIL $1: printed $out"; failed=$((failed + 1)); }
  if ls -A "$root/etc/apt/sources.list.d" | grep -q '^\.'; then
    echo "FAIL $1: left a temporary file"; failed=$((failed + 1))
  fi
}

debian='Types: deb
URIs: http://deb.mirror.example/debian
Suites: bookworm-backports
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg'

lay one-line
cat >"$root/etc/apt/sources.list" <<'L'
# deb cdrom:[Debian GNU/Linux 12.8.0 _Bookworm_ - Official amd64 DVD Binary-1]/ bookworm main
deb http://security.mirror.example/debian-security bookworm-security main non-free-firmware
deb-src http://ftp.fr.mirror.example/debian/ bookworm main
deb http://ftp.fr.mirror.example/debian/ bookworm main non-free-firmware
deb http://ftp.fr.mirror.example/debian/ bookworm-updates main non-free-firmware
L
expect one-line 0 'Types: deb
URIs: http://ftp.fr.mirror.example/debian/
Suites: bookworm-backports
Components: main'

lay one-line-options
echo 'deb [ arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg ] http://mirror.example/debian bookworm main' \
  >"$root/etc/apt/sources.list.d/mirror.list"
expect one-line-options 0 'Types: deb
URIs: http://mirror.example/debian
Suites: bookworm-backports
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg'

lay deb822
cat >"$root/etc/apt/sources.list.d/debian.sources" <<'L'
Types: deb
# http://snapshot.mirror.example/archive/debian-security/20250520T000000Z
URIs: http://deb.mirror.example/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
# http://snapshot.mirror.example/archive/debian/20250520T000000Z
URIs: http://deb.mirror.example/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
L
expect deb822 0 "$debian"
expect deb822-again 0 "$debian" # usable: left as it is

lay empty-leftover
cp "$work/deb822/etc/apt/sources.list.d/debian.sources" "$root/etc/apt/sources.list.d/"
: >"$root/etc/apt/sources.list.d/casegen-backports.sources"
expect empty-leftover 0 "$debian"

lay disabled
printf 'Types: deb\nURIs: http://old.example/debian\nSuites: bookworm\nComponents: main\nEnabled: no\n' \
  >"$root/etc/apt/sources.list.d/old.sources"
expect disabled 1 '(none)'
grep -q 'no apt entry for bookworm' "$root.err" || { echo "FAIL disabled: $(cat "$root.err")"; failed=$((failed + 1)); }

lay ubuntu
printf 'PRETTY_NAME="Ubuntu 24.04.1 LTS"\nVERSION_CODENAME=noble\nID=ubuntu\n' >"$root/etc/os-release"
cat >"$root/etc/apt/sources.list.d/ubuntu.sources" <<'L'
Types: deb
URIs: http://archive.mirror.example/ubuntu/
Suites: noble noble-updates noble-backports
Components: main universe restricted multiverse
Signed-By: /usr/share/keyrings/ubuntu-archive-keyring.gpg
L
expect ubuntu 0 '(none)'

echo "$((n - failed)) passed, $failed failed"
[ "$failed" = 0 ]
