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
# Z:, where the suite's data directories are, as a network drive: the exe then checks each
# output's write-back as on a network share, which the failing file system can refuse. The
# server and the services are started again, so that the drive's new type is what the tests see
# (and the services write to LOG, not to the first test's standard error).
"$1" reg add 'HKLM\Software\Wine\Drives' /v z: /t REG_SZ /d network /f </dev/null >>"$3" 2>&1
"$2" -k
"$2" -w
"$2" -p </dev/null >>"$3" 2>&1
"$1" wineboot </dev/null >>"$3" 2>&1 || { cat "$3"; exit 1; }
