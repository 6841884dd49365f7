#!/usr/bin/env bash
# Turns a tmux pane capture with its colours (tmux capture-pane -p -e) into a PNG, as an
# xterm of the same size shows it, for the README's pictures of the terminal.
#
#   scripts/pane-picture.sh CAPTURE COLUMNS ROWS OUT.png
#
# Needs Xvfb, xterm and ImageMagick's import; the font is DejaVu Sans Mono at 8 points.
set -euo pipefail
[[ $# -eq 4 ]] || { sed -n 5p "$0" | sed 's/^# *//' >&2; exit 2; }
capture=$(realpath -- "$1") columns=$2 rows=$3 out=$4
work=$(mktemp -d)
display=:$((50 + RANDOM % 400))
Xvfb "$display" -screen 0 1600x1200x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
# The capture's last line feed would scroll its first row away; the cursor is hidden.
head -c -1 "$capture" >"$work/pane"
DISPLAY=$display xterm -geometry "${columns}x${rows}+0+0" -bw 0 -b 0 -fa 'DejaVu Sans Mono' \
  -fs 8 -bg black -fg grey -xrm 'XTerm*cursorColor: black' \
  -e sh -c "printf '\033[?25l'; cat '$work/pane'; sleep 30" &
sleep 3
DISPLAY=$display import -window root "$work/screen.png"
# Only the terminal: the part of the screen that is not the root window's black.
convert "$work/screen.png" -crop "$(DISPLAY=$display xwininfo -root -tree |
  awk '/xterm/ && /[0-9]+x[0-9]+\+0\+0/ {match($0, /[0-9]+x[0-9]+\+0\+0/); print substr($0, RSTART, RLENGTH); exit}')" \
  +repage "$out"
