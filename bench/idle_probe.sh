#!/usr/bin/env bash
# What the client costs while it waits: seated at the table before the first
# deal, and between hands with the settlement sheet up (after its countdown
# has run out and the ready has gone, the next hand held back by the
# stand-in server). For each state, over a window of PROBE_SECONDS (default
# 60): CPU ticks (utime+stime), wake-ups (context switches of all threads,
# counted by perf, and of the GUI thread alone from /proc), RSS and its
# anonymous and file-backed parts at the window's end. Beside it the floor of
# this design, a bare Qt widget window with a 50 ms timer, measured over the
# same windows. Release build, under Xvfb with no window manager, no web
# pages (the stand-in server names none).
#
#   bench/idle_probe.sh                 builds build/rel and measures
#   PROBE_SECONDS=20 bench/idle_probe.sh
#   PROBE_BUILD=build/other PROBE_NO_BUILD=1 bench/idle_probe.sh   measures a tree built elsewhere
#   PROBE_CLIENT=/path/to/mjclient ...   another client beside the same server, hall and floor
#   PROBE_MAPS=25 bench/idle_probe.sh    also where the resident pages are: for the client and
#                                        the floor in each state, the 25 largest mappings by RSS
#                                        (per file, [heap], [anon] for the rest), kB, of it anonymous
set -euo pipefail
cd "$(dirname "$0")/.."
build="${PROBE_BUILD:-build/rel}"
seconds="${PROBE_SECONDS:-60}"

if [ "${MJ_IDLE_PROBE_INNER:-}" != 1 ]; then
  if [ "${PROBE_NO_BUILD:-}" != 1 ]; then
    bash scripts/deps.sh
    export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/morvane-ccache}"
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" -j "$(nproc)" --target mjclient standin-server standin-hall bare_window >/dev/null
  fi
  MJ_IDLE_PROBE_INNER=1 exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0"
fi

bin="$build/bin"
floor_bin="$build/bench/startup/bare_window"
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

say() { echo "idle_probe: $*" >&2; }

# Waits (up to $3 seconds, default 20) until the file $1 has a line matching
# the pattern $2; prints it.
wait_line() {
  local limit=$((${3:-20} * 20))
  for _ in $(seq "$limit"); do
    if line=$(grep -m1 -E "$2" "$1" 2>/dev/null); then echo "$line"; return 0; fi
    sleep 0.05
  done
  say "timed out waiting for '$2' in $1"
  return 1
}

# The one child of process $1 (the hall's client).
child_of() {
  for _ in $(seq 200); do
    if c=$(pgrep -P "$1" | head -1) && [ -n "$c" ]; then echo "$c"; return 0; fi
    sleep 0.05
  done
  say "no child of $1"
  return 1
}

# One reading of process $1: ticks, switches of its GUI (main) thread,
# VmRSS, RssAnon, RssFile (kB).
reading() {
  local pid=$1 ticks main
  ticks=$(sed 's/^.*) //' "/proc/$pid/stat" | awk '{print $12 + $13}')
  main=$(awk '/^(non)?voluntary_ctxt_switches/ {s += $2} END {print s}' "/proc/$pid/status")
  awk -v t="$ticks" -v m="$main" \
    '/^VmRSS/ {r=$2} /^RssAnon/ {an=$2} /^RssFile/ {f=$2} END {print t, m, r, an, f}' "/proc/$pid/status"
}

# Where the resident pages of process $1 are, summed per mapped file
# ([heap], [anon] for anonymous memory outside the heap, [stack]...): the
# $2 largest, as "rss_kB anonymous_kB mapping".
mappings() {
  awk '
    /^[0-9a-f]+-[0-9a-f]+ / { name = ($6 == "" ? "[anon]" : $6); for (i = 7; i <= NF; i++) name = name " " $i; next }
    /^Rss:/ { rss[name] += $2 }
    /^Anonymous:/ { anon[name] += $2 }
    END { for (n in rss) if (rss[n] > 0) printf "%8d %8d %s\n", rss[n], anon[n], n }' "/proc/$1/smaps" |
    sort -rn | head -n "$2"
}

maps=()
keep_maps() {  # title, pid
  [ -n "${PROBE_MAPS:-}" ] || return 0
  maps+=("" "### $1 (kB: RSS, anonymous, mapping)" "$(mappings "$2" "$PROBE_MAPS")")
}

# Measures processes over the window; prints one line per process:
# ticks wakeups/s(all threads) wakeups/s(GUI thread) rss anon file. The
# switches of all threads come from perf, which also counts the threads that
# start or end within the window.
measure() {
  local -a before=() stats=()
  local pid i=0
  for pid in "$@"; do
    before+=("$(reading "$pid")")
    perf stat -x, -e context-switches -p "$pid" -o "$work/perf.$pid" -- sleep "$seconds" &
    stats+=($!)
  done
  wait "${stats[@]}"
  for pid in "$@"; do
    read -r t0 m0 _ <<<"${before[$i]}"
    read -r t1 m1 r an f <<<"$(reading "$pid")"
    a=$(awk -F, '/context-switches/ {print $1}' "$work/perf.$pid")
    awk -v s="$seconds" -v t="$((t1 - t0))" -v a="$a" -v m="$((m1 - m0))" -v r="$r" -v an="$an" -v f="$f" \
      'BEGIN {printf "%d %.1f %.1f %d %d %d\n", t, a / s, m / s, r, an, f}'
    i=$((i + 1))
  done
}

"$floor_bin" &
floor=$!
pids+=("$floor")

# Starts the stand-in server with the options given and the hall with the
# client; sets server, hall, client, port.
start_table() {
  "$bin/standin-server" --port 0 --verbose --hand-pace 30 --pace 30 --think-time 1 --timeout-limit 1000 --offer-seconds 1 \
    --patience 500 "$@" >"$work/server.log" 2>&1 &
  server=$!
  pids+=("$server")
  port=$(wait_line "$work/server.log" 'listening on' | sed 's/.*:\([0-9]*\)$/\1/')
  "$bin/standin-hall" --client "${PROBE_CLIENT:-$bin/mjclient}" --port "$port" --title Tolvane >"$work/hall.log" 2>&1 &
  hall=$!
  pids+=("$hall")
  client=$(child_of "$hall")
}

stop_table() {
  pkill -P "$hall" 2>/dev/null || true
  kill "$hall" "$server" 2>/dev/null || true
  wait "$hall" "$server" 2>/dev/null || true
}

rows=()
row() {  # name, a line of measure, floor's RSS
  read -r t a m r an f <<<"$2"
  rows+=("$(awk -v n="$1" -v t="$t" -v a="$a" -v m="$m" -v r="$r" -v an="$an" -v f="$f" -v fl="$3" \
    'BEGIN {printf "| %s | %d | %.1f | %.1f | %.1f | %.1f | %.1f | %.2fx |", n, t, a, m, r / 1024, an / 1024, f / 1024, r / fl}')")
}

# Seated: the first hand's deal is held back far beyond the window.
say "seated: logging in"
start_table --deal-delay $(((seconds + 120) * 1000))
wait_line "$work/server.log" '^client: CMD_LOGIN' 30 >/dev/null
sleep 5
say "seated: measuring ${seconds} s"
mapfile -t seated < <(measure "$client" "$floor")
keep_maps "client seated" "$client"
keep_maps "floor" "$floor"
stop_table
row "floor (seated window)" "${seated[1]}" "$(awk '{print $4}' <<<"${seated[1]}")"
row "client seated" "${seated[0]}" "$(awk '{print $4}' <<<"${seated[1]}")"

# Between hands: one hand played (the client's turns timed out and played
# for it), the sheet up; once its countdown has sent the ready, the next
# hand is held back.
say "between hands: playing a hand"
start_table --next-hand-delay $(((seconds + 120) * 1000))
wait_line "$work/server.log" '^client: CMD_LOGIN' 30 >/dev/null
# The client's ready goes when the sheet's countdown runs out.
wait_line "$work/server.log" '^client: CMD_CONTINUE' 300 >/dev/null
sleep 3
say "between hands: measuring ${seconds} s"
mapfile -t between < <(measure "$client" "$floor")
keep_maps "client between hands" "$client"
stop_table
row "floor (between-hands window)" "${between[1]}" "$(awk '{print $4}' <<<"${between[1]}")"
row "client between hands" "${between[0]}" "$(awk '{print $4}' <<<"${between[1]}")"

echo
echo "| over ${seconds} s | CPU ticks | wake-ups/s (all threads) | wake-ups/s (GUI thread) | RSS MB | RssAnon MB | RssFile MB | RSS / floor |"
echo "| --- | --- | --- | --- | --- | --- | --- | --- |"
printf '%s\n' "${rows[@]}"
if [ -n "${PROBE_MAPS:-}" ]; then printf '%s\n' "${maps[@]}"; fi
