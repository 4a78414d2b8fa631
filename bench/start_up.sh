#!/usr/bin/env bash
# Start-up of the whole client, measured as a player meets it: from the
# client's exec (the stand-in hall starts it, as the real hall does) to its
# table window being mapped, and to its login being answered by the
# stand-in server; side by side with a bare Qt widget window with a 50 ms
# timer (the floor of this design) started the same way. Release build,
# under Xvfb with no window manager; the median of N runs each.
#
#   bench/start_up.sh [N]      N runs of each (default 9)
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-9}"

if [ "${MJ_START_UP_INNER:-}" != 1 ]; then
  bash scripts/deps.sh
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/morvane-ccache}"
  cmake -S . -B build/rel -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/rel -j "$(nproc)" --target mjclient standin-server standin-hall exec_stamp map_watch bare_window >/dev/null
  MJ_START_UP_INNER=1 exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$runs"
fi

bin=build/rel/bin
tools=build/rel/bench/startup
work=$(mktemp -d)
mkdir -m 700 "$work/tmp" "$work/runtime"
export TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do pkill -P "$pid" 2>/dev/null || true; kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$tools/map_watch" >"$work/maps" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q ready "$work/maps" && break; sleep 0.05; done

# Waits until the file $1 has a line matching the pattern $2; prints it.
wait_line() {
  for _ in $(seq 400); do
    if line=$(grep -m1 -E "$2" "$1" 2>/dev/null); then echo "$line"; return 0; fi
    sleep 0.05
  done
  echo "timed out waiting for '$2' in $1" >&2
  return 1
}

stop() { pkill -P "$1" 2>/dev/null || true; kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }

client_map=() client_login=() floor_map=()
for run in $(seq "$runs"); do
  : >"$work/stamps"
  "$bin/standin-server" --port 0 --verbose --stamps >"$work/server.log" 2>&1 &
  server=$!
  port=$(wait_line "$work/server.log" 'listening on' | sed 's/.*:\([0-9]*\)$/\1/')
  MJ_REAL_CLIENT="$bin/mjclient" MJ_STAMP_FILE="$work/stamps" \
    "$bin/standin-hall" --client "$tools/exec_stamp" --port "$port" --title Tolvane >"$work/hall.log" 2>&1 &
  hall=$!
  read -r _ pid exec_ms < <(wait_line "$work/stamps" '^exec ')
  map_ms=$(wait_line "$work/maps" "^map $pid " | awk '{print $3}')
  login_ms=$(wait_line "$work/server.log" '^client: CMD_LOGIN' | sed 's/.*@//')
  client_map+=("$(awk -v a="$map_ms" -v b="$exec_ms" 'BEGIN{printf "%.1f", a-b}')")
  client_login+=("$(awk -v a="$login_ms" -v b="$exec_ms" 'BEGIN{printf "%.1f", a-b}')")
  stop "$hall"
  stop "$server"

  : >"$work/stamps"
  MJ_REAL_CLIENT="$tools/bare_window" MJ_STAMP_FILE="$work/stamps" "$tools/exec_stamp" &
  bare=$!
  read -r _ pid exec_ms < <(wait_line "$work/stamps" '^exec ')
  map_ms=$(wait_line "$work/maps" "^map $pid " | awk '{print $3}')
  floor_map+=("$(awk -v a="$map_ms" -v b="$exec_ms" 'BEGIN{printf "%.1f", a-b}')")
  stop "$bare"
  echo "run $run: client mapped ${client_map[-1]} ms, login answered ${client_login[-1]} ms; floor mapped ${floor_map[-1]} ms" >&2
done

median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END{print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
cm=$(median "${client_map[@]}") cl=$(median "${client_login[@]}") fm=$(median "${floor_map[@]}")
echo
echo "| figure (median of $runs, ms) | client | floor | client / floor |"
echo "| --- | --- | --- | --- |"
awk -v c="$cm" -v f="$fm" 'BEGIN{printf "| exec -> window mapped | %s | %s | %.1fx |\n", c, f, c/f}'
echo "| exec -> login answered | $cl | - | - |"
