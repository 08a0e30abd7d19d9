#!/usr/bin/env bash
# Makes sure apt has an entry for this release's backports, on the archive the machine already
# uses: found in deb822 files (sources.list.d/*.sources, as container images have) or in one-line
# entries (sources.list and sources.list.d/*.list, as Debian's installer writes them). Prints the
# entry's path when it wrote one, and nothing when a usable one was there (its own, or one of the
# machine's: Ubuntu's sources name the backports suite themselves). An entry left empty or
# broken by an earlier run is written again; a new entry is put in place by a rename, so that no
# run leaves half of one. ROOT (default /) is where etc/ is, so that a scratch tree can stand in.
#   apt-backports.sh [ROOT]
set -euo pipefail
root=${1:-}
apt=$root/etc/apt
entry=$apt/sources.list.d/casegen-backports.sources

codename=$(. "$root/etc/os-release" && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || { echo "apt-backports: $root/etc/os-release names no release" >&2; exit 1; }

# A usable entry names the backports suite and an archive.
if [ -f "$entry" ] && grep -qE "^Suites:.*[[:space:]]$codename-backports([[:space:]]|$)" "$entry" &&
  grep -qE '^URIs:[[:space:]]*[^[:space:]]' "$entry"; then
  exit 0
fi

# Every enabled "deb" entry as one line: URI, signed-by (or -), then its suites.
entries() {
  shopt -s nullglob
  for f in "$apt"/sources.list "$apt"/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk '{ sub(/#.*/, "") } $1 == "deb" {
        i = 2; signed = "-"
        if ($i ~ /^\[/) { # options: [ key=value ... ]
          for (; i <= NF; i++) {
            o = $i; gsub(/[][]/, "", o)
            if (o ~ /^signed-by=/) signed = substr(o, 11)
            if ($i ~ /\]$/) { i++; break }
          }
        }
        if (i + 1 <= NF) print $i, signed, $(i + 1)
      }' "$f"
  done
  for f in "$apt"/sources.list.d/*.sources; do
    [ "$f" = "$entry" ] && continue
    awk 'function flush() {
           if (types ~ /(^| )deb( |$)/ && enabled !~ /^(no|false)$/ && uri != "") print uri, signed, suites
           types = uri = suites = enabled = ""; signed = "-"
         }
         BEGIN { signed = "-" }
         /^#/ { next }
         /^[[:space:]]*$/ { flush(); next }
         /^[[:space:]]/ { next } # a continued field (an inline key): the key file form is what is carried
         { key = tolower($1); $1 = ""; sub(/^ +/, "") }
         key == "types:" { types = $0 }
         key == "uris:" { split($0, u, " "); uri = u[1] }
         key == "suites:" { suites = $0 }
         key == "enabled:" { enabled = tolower($0) }
         key == "signed-by:" && NF == 1 { signed = $1 }
         END { flush() }' "$f"
  done
}

# The machine's own entry for the backports, where it has one.
if entries | awk -v b="$codename-backports" '{ for (i = 3; i <= NF; i++) if ($i == b) found = 1 } END { exit !found }'; then
  exit 0
fi

# The release's own suite first; a mirror of its updates would do as well.
found=$(entries | awk -v c="$codename" '
  { for (i = 3; i <= NF; i++) { if ($i == c && !main) main = $1 " " $2; if ($i == c "-updates" && !upd) upd = $1 " " $2 } }
  END { if (main) print main; else if (upd) print upd }')
if [ -z "$found" ]; then
  echo "apt-backports: no apt entry for $codename in $apt/sources.list or $apt/sources.list.d/" >&2
  exit 1
fi
read -r uri signed <<<"$found"

mkdir -p "$apt/sources.list.d"
tmp=$(mktemp "$apt/sources.list.d/.casegen-backports.XXXXXX")
trap 'rm -f "$tmp"' EXIT
{
  echo "Types: deb"
  echo "URIs: $uri"
  echo "Suites: $codename-backports"
  echo "Components: main"
  [ "$signed" = - ] || echo "Signed-By: $signed"
} >"$tmp"
chmod 644 "$tmp"
mv "$tmp" "$entry"
trap - EXIT
echo "$entry"
