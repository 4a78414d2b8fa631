#!/usr/bin/env bash
# Heap growth of the client over a long game: the client (RelWithDebInfo,
# no sanitizers) plays HANDS hands offscreen against the stand-in server
# under heaptrack, its own turns left to the countdowns. At the end of each
# hand (the server's "table: hand N: ..." line) the client's RssAnon is
# sampled; the script prints it after hand 5 and after the last hand, the
# growth per hand between them, and heaptrack's peak and leaked totals.
#
#   bench/heap_growth.sh [HANDS]    (default 30; at least 6)
#
# MJ_HEAP_BUILD names the build folder (default build/ht); MJ_HEAP_BIN runs
# the programs of a folder as they are, built by someone else (the
# sanitized test build, say, with MJ_HEAP_PLAIN=1); MJ_HEAP_KEEP=1
# keeps the heaptrack file and the logs (their folder is printed);
# MJ_HEAP_PLAIN=1 runs the client without heaptrack (RssAnon only, at full
# speed: heaptrack slows the client several times over).
set -euo pipefail
cd "$(dirname "$0")/.."
hands="${1:-30}"
((hands >= 6)) || { echo "usage: $0 [HANDS >= 6]" >&2; exit 2; }
build="${MJ_HEAP_BUILD:-build/ht}"
command -v heaptrack >/dev/null || { echo "heaptrack is not installed" >&2; exit 1; }

if [ -n "${MJ_HEAP_BIN:-}" ]; then
  bin=$(realpath "$MJ_HEAP_BIN")
else
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/morvane-ccache}"
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMJ_TESTS=OFF -DMJ_BENCH=OFF >/dev/null
  cmake --build "$build" -j 2 --target mjclient standin-server standin-hall >/dev/null
  bin=$(realpath "$build/bin")
fi

work=$(mktemp -d)
mkdir -m 700 "$work/tmp" "$work/runtime"
export TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do pkill -P "$pid" 2>/dev/null || true; kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [ "${MJ_HEAP_KEEP:-}" = 1 ]; then echo "kept: $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

wait_line() {
  for _ in $(seq 600); do
    if line=$(grep -m1 -E "$2" "$1" 2>/dev/null); then echo "$line"; return 0; fi
    sleep 0.05
  done
  echo "timed out waiting for '$2' in $1" >&2
  return 1
}

# The hall starts this in the client's place: it notes its own process id
# (heaptrack runs the client as its child) and runs the client under
# heaptrack, its file in the run's folder.
cat >"$work/client.sh" <<EOF
#!/usr/bin/env bash
echo \$\$ >"$work/wrapper.pid"
cd "$work"
if [ "${MJ_HEAP_PLAIN:-}" = 1 ]; then
  exec "$bin/mjclient" "\$@"
fi
exec heaptrack -o "$work/heap" "$bin/mjclient" "\$@" >"$work/heaptrack.log" 2>&1
EOF
chmod +x "$work/client.sh"

python3 standins/pages/serve.py --port 0 >"$work/pages.log" 2>&1 &
pids+=($!)
pages_port=$(wait_line "$work/pages.log" 'serving pages on' | sed 's/.*127.0.0.1:\([0-9]*\).*/\1/')

"$bin/standin-server" --port 0 --verbose --hands "$hands" --pages-port "$pages_port" --shuffle-every 3 \
  --robot-chat --offer-seconds 2 --hand-pace 100 >"$work/server.log" 2>&1 &
pids+=($!)
port=$(wait_line "$work/server.log" 'listening on' | sed 's/.*127.0.0.1:\([0-9]*\).*/\1/')

export QT_QPA_PLATFORM=offscreen MJ_SOUND=off
"$bin/standin-hall" --client "$work/client.sh" --port "$port" --title Tolvane >"$work/hall.log" 2>&1 &
hall=$!
pids+=($hall)

wait_line "$work/wrapper.pid" . >/dev/null
wrapper=$(cat "$work/wrapper.pid")
client=
for _ in $(seq 600); do
  if [ "${MJ_HEAP_PLAIN:-}" = 1 ]; then client=$wrapper; break; fi
  client=$(pgrep -P "$wrapper" -x mjclient || true)
  [ -n "$client" ] && break
  sleep 0.05
done
[ -n "$client" ] || { echo "the client did not start under heaptrack" >&2; cat "$work/heaptrack.log" >&2; exit 1; }

rss_anon() { awk '/^RssAnon:/ {print $2}' "/proc/$client/status" 2>/dev/null || true; }
# Milliseconds since the client started, the clock of heaptrack's file.
client_ms() {
  python3 -c 'import os, sys
hz = os.sysconf("SC_CLK_TCK")
start = int(open("/proc/%s/stat" % sys.argv[1]).read().rsplit(")", 1)[1].split()[19]) / hz
print(int((float(open("/proc/uptime").read().split()[0]) - start) * 1000))' "$client" 2>/dev/null || echo 0
}

# One sample at the end of each hand, as the server logs it.
declare -A rss at
seen=0
for _ in $(seq $((hands * 1200))); do
  n=$(grep -cE '^table: hand [0-9]+: (.* wins .*|empty wall.*); scores: ' "$work/server.log" || true)
  if ((n > seen)); then
    kb=$(rss_anon)
    [ -n "$kb" ] || break
    ms=$(client_ms)
    for ((h = seen + 1; h <= n; h++)); do rss[$h]=$kb; at[$h]=$ms; done
    echo "hand $n: RssAnon $kb kB" >&2
    seen=$n
  fi
  ((seen >= hands)) && break
  kill -0 "$client" 2>/dev/null || break
  sleep 0.1
done
((seen >= hands)) || { echo "only $seen of $hands hands finished" >&2; tail -5 "$work/server.log" >&2; exit 1; }

# The server sends the client away after the last hand; the client goes
# back to the hall, which ends the run and stops it. Then heaptrack's file
# is complete.
for _ in $(seq 600); do kill -0 "$client" 2>/dev/null || break; sleep 0.1; done
kill -0 "$client" 2>/dev/null && kill "$client" 2>/dev/null || true
for _ in $(seq 600); do kill -0 "$wrapper" 2>/dev/null || break; sleep 0.1; done
summary() {
  first=${rss[5]} last=${rss[$hands]}
  echo "hands: $hands (load: $(cut -d' ' -f1-3 /proc/loadavg))"
  echo "RssAnon after hand 5: $first kB"
  echo "RssAnon after hand $hands: $last kB"
  awk -v a="$first" -v b="$last" -v n=$((hands - 5)) 'BEGIN{printf "growth per hand (hands 5..%d): %.1f kB\n", 5 + n, (b - a) / n}'
}
if [ "${MJ_HEAP_PLAIN:-}" = 1 ]; then summary; exit 0; fi
file=$(ls "$work"/heap.*zst "$work"/heap.*gz 2>/dev/null | head -1 || true)
[ -n "$file" ] || { echo "no heaptrack file" >&2; cat "$work/heaptrack.log" >&2; exit 1; }
heaptrack_print -f "$file" -p 0 -a 0 -T 0 -l 0 >"$work/summary.txt" 2>/dev/null || true

summary
# The heap in use at the end of hand 5 and of the last hand, from the
# allocations and frees heaptrack recorded up to those moments.
zstd -dc "$file" | python3 -c '
import sys
t5, tn, n = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
sizes, live, now, got = [], 0, 0, {}
for line in sys.stdin:
    k = line[:1]
    if k == "+":
        live += sizes[int(line[2:], 16)]
    elif k == "-":
        live -= sizes[int(line[2:], 16)]
    elif k == "a":
        sizes.append(int(line.split()[1], 16))
    elif k == "c":
        now = int(line[2:], 16)
        for t in (t5, tn):
            if t not in got and now >= t:
                got[t] = live
if t5 >= tn or t5 not in got or tn not in got:
    # The moments of the hands and the file clock disagree: say so rather
    # than print a figure of the wrong moment.
    sys.exit("heap in use: hand ends at %d and %d ms, the file ends at %d ms; no figures" % (t5, tn, now))
print("heap in use after hand 5: %.0f kB" % (got[t5] / 1024))
print("heap in use after hand %d: %.0f kB" % (n, got[tn] / 1024))
print("heap growth per hand (hands 5..%d): %.1f kB" % (n, (got[tn] - got[t5]) / 1024 / (n - 5)))
' "${at[5]}" "${at[$hands]}" "$hands" || true
grep -E '^(peak heap memory consumption|total memory leaked|calls to allocation functions)' "$work/summary.txt" |
  sed 's/^total memory leaked/live at the end (heaptrack: "leaked"; the hall stops the client)/' || true
