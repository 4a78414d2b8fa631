#!/usr/bin/env bash
# What a player's terminal shows from a windowed ./play.sh, run on the
# display it is given with the programs in BIN-DIR:
#
# - a run that the player ends as usual (Esc at the table, 确定 in the quit
#   dialog, the hall ends the run) prints the stand-ins' lines and nothing
#   else: no "Terminated" from a helper stopped at the end, none of what
#   the client prints on its own (the web engine's start-up), and it
#   succeeds;
# - a client that fails shows what it printed last, and the run fails
#   with its status.
#
#   play_terminal.sh BIN-DIR
set -euo pipefail
bin=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
play=
cleanup() {
  [ -z "$play" ] || kill "$play" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# The server's log kept after the run stays in this run's folder.
export XDG_STATE_HOME="$work/state"
fails=0
check() {
  if eval "$2"; then echo "ok $1"; else echo "FAIL $1"; fails=$((fails + 1)); fi
}

# Ended as a player ends it.
MJ_PLAY_BIN="$bin" "$root/play.sh" >"$work/out" 2>&1 &
play=$!
until grep -q 'got WM_HALL_HANDSTART' "$work/out"; do
  kill -0 "$play" 2>/dev/null || { cat "$work/out"; echo "FAIL play.sh ended before the hand"; exit 1; }
  sleep 0.2
done
# The pointer over the table: without a window manager the keys go where
# it is.
xdotool mousemove "$(($(xdotool getdisplaygeometry | cut -d' ' -f1) / 2))" 300
xdotool key Escape
until dialog=$(xdotool search --onlyvisible --name '^退出$' 2>/dev/null | head -n1) && [ -n "$dialog" ]; do
  sleep 0.2
done
eval "$(xdotool getwindowgeometry --shell "$dialog")"
# 确定, at the left of the dialog's foot.
xdotool mousemove $((X + WIDTH * 105 / 320)) $((Y + HEIGHT * 121 / 150)) click 1
rc=0
wait "$play" || rc=$?
play=
echo "--- the terminal:"
cat "$work/out"
echo "---"
check "the run succeeds (status $rc)" '((rc == 0))'
check "the hall ended the run" "grep -q 'hall: the client is back from its table: the run ends' '$work/out'"
check "no line says Terminated" "! grep -q Terminated '$work/out'"
# The stand-ins' own lines, the hands and the table's news, and the log's
# place: nothing of the client's own printing.
stray=$(grep -vE "^(stand-in server on |hall: |the server's log: |hand [0-9]+: .*; scores: )|leaves|lacks|fee|game|link is|is back" "$work/out" || true)
check "nothing but the stand-ins' lines [$stray]" '[ -z "$stray" ]'

# A client that fails: its last words reach the terminal.
mkdir "$work/failing"
ln -s "$bin/standin-server" "$bin/standin-hall" "$work/failing/"
printf '#!/bin/sh\necho "the client cannot go on" >&2\nexit 3\n' >"$work/failing/mjclient"
chmod +x "$work/failing/mjclient"
rc=0
MJ_PLAY_BIN="$work/failing" "$root/play.sh" >"$work/out" 2>&1 || rc=$?
echo "--- the terminal:"
cat "$work/out"
echo "---"
check "a failed client fails the run (status $rc)" '((rc == 3))'
check "its last words are shown" "grep -q '^the client cannot go on' '$work/out'"
check "and where they are kept" "grep -q \"^the client's messages: $XDG_STATE_HOME/morvane/client-\" '$work/out'"

echo "$fails failure(s)"
((fails == 0))
