#!/bin/sh
# Makes one of the suite's wine prefixes (once; about 12 s) and starts a server that stays up
# until the suite's last step stops it, so that no run under test starts one of its own (one
# under a file-size limit could not save the prefix's registry). The server and the services
# that wineboot leaves running write to LOG, so that CTest does not wait for them to let go of
# its output.
#   WINEPREFIX=DIR wine-prefix.sh WINE WINESERVER LOG
set -eu
mkdir -p "$WINEPREFIX"
"$2" -k 2>/dev/null || true # a server left from an earlier run
"$2" -w
"$2" -p </dev/null >"$3" 2>&1
"$1" wineboot --init </dev/null >>"$3" 2>&1 || { cat "$3"; exit 1; }
