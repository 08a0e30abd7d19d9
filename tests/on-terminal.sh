#!/usr/bin/env bash
# Runs COMMAND with its standard streams on a terminal, a tmux pane 200 columns wide, then prints
# what the terminal shows, as the screen holds it; exits with COMMAND's status.
#   on-terminal.sh COMMAND...
set -eu
sock=$(mktemp -u /tmp/casegen-tmux.XXXXXX)
trap 'tmux -S "$sock" kill-server 2>/dev/null || true; rm -f "$sock" "$sock.status"' EXIT
line="$(printf '%q ' "$@"); echo \$? >'$sock.status'; tmux -S '$sock' wait-for -S done; exec sleep 600"
tmux -u -S "$sock" new-session -d -x 200 -y 20 bash -c "$line"
tmux -S "$sock" wait-for done
tmux -S "$sock" capture-pane -p
exit "$(cat "$sock.status")"
