#!/usr/bin/env bash
# Runs the client against the bundled stand-in server: in a real window when
# there is a display, otherwise offscreen, printing what went over the link.
#
#   ./play.sh              a window when $DISPLAY is set
#   ./play.sh --offscreen  no window; runs a few seconds and prints a summary
set -euo pipefail
cd "$(dirname "$0")"

offscreen=0
seconds=8
while (($#)); do
  case "$1" in
    --offscreen) offscreen=1 ;;
    --seconds) seconds="$2"; shift ;;
    *) echo "usage: $0 [--offscreen] [--seconds N]" >&2; exit 2 ;;
  esac
  shift
done
[ -n "${DISPLAY:-}" ] || offscreen=1

bash scripts/deps.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/morvane-ccache}"
cmake -S . -B build/play -G Ninja -DCMAKE_BUILD_TYPE=Release -DMJ_TESTS=OFF -DMJ_BENCH=OFF >/dev/null
cmake --build build/play -j "$(nproc)" >/dev/null
bin=build/play/bin

log=$(mktemp)
server_args=(--port 0 --verbose)
((offscreen)) && server_args+=(--quit-after $((seconds * 1000)))
"$bin/standin-server" "${server_args[@]}" >"$log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true; rm -f "$log"' EXIT

for _ in $(seq 100); do
  grep -q "listening on" "$log" && break
  sleep 0.05
done
port=$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\).*/\1/p' "$log")
[ -n "$port" ] || { cat "$log"; echo "the stand-in server did not start" >&2; exit 1; }

# The hall's fifteen fields: user, password, server, port, place, direct
# connection, no proxy, no own caption, no props.
session="player1\$secret\$127.0.0.1\$$port\$一号桌\$0\$\$\$\$\$0\$\$\$0\$0\$"
echo "stand-in server on 127.0.0.1:$port"

if ((offscreen)); then
  QT_QPA_PLATFORM=offscreen "$bin/mjclient" "$session" &
  client=$!
  wait $server || true
  kill $client 2>/dev/null || true
  wait $client 2>/dev/null || true
  grep -E '^(client:|frames from)' "$log" | sed 's/^client:/client sent:/'
  if grep -q 'CMD_LOGIN' "$log" && grep -q 'CMD_KEEPALIVE' "$log"; then
    echo "link up: logged in, keep-alives flowing"
  else
    echo "link NOT up" >&2
    exit 1
  fi
else
  "$bin/mjclient" "$session"
fi
