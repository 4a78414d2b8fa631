#!/usr/bin/env bash
# Plays against the bundled stand-ins: the stand-in server, and the stand-in
# hall that starts the client as the real hall does. A real window when
# there is a display; otherwise offscreen, printing what went over the link.
#
#   ./play.sh                  a window when $DISPLAY is set
#   ./play.sh --offscreen      no window; runs a few seconds, then a summary
#   ./play.sh --proxy          through a SOCKS5 proxy (microsocks) with a password
#   ./play.sh --drop-link      the server drops the link in the middle of every
#                              hand; the client reconnects and plays on
#   ./play.sh --props          the table runs the props plug-in (the stand-in
#                              plug-in in plugin/tools/): tips, texts, the
#                              bank button, prop gold on the sheet, treasure boxes
#   ./play.sh --video          video chat through the stand-in relay: the client's
#                              camera is a test pattern, and the three robots
#                              send patterns with their names to their boxes
#   ./play.sh --offscreen --hands N
#                              plays N hands, the own turns left to the
#                              automatic discard, and prints each hand as the
#                              server scored it and as the client's sheet
#                              shows it, then checks the running totals
#   ./play.sh --watch          watch a table of four robots as an onlooker
#                              (with --offscreen --hands N: each hand as the
#                              server scored it and as the onlooker saw it)
#   ./play.sh --tables N       after the player leaves a table (退出), the hall
#                              logs in again and he sits at the next one, N
#                              tables in all (default 1)
#   ./play.sh --red-dragons    four red dragons (红中) in the set: each is laid
#                              alone as a kong, the player's through 杠
#
# A windowed run keeps what the client prints in a log of its own, shown
# when the client fails. MJ_PLAY_BIN=DIR plays the programs in DIR as they
# are, without the build.
set -euo pipefail
cd "$(dirname "$0")"

offscreen=0
proxy=0
drop_link=0
props=0
watch=0
video=0
red_dragons=0
seconds=8
hands=0
tables=1
while (($#)); do
  case "$1" in
    --offscreen) offscreen=1 ;;
    --proxy) proxy=1 ;;
    --drop-link) drop_link=1 ;;
    --props) props=1 ;;
    --watch) watch=1 ;;
    --video) video=1 ;;
    --red-dragons) red_dragons=1 ;;
    --seconds) seconds="$2"; shift ;;
    --hands) hands="$2"; shift ;;
    --tables) tables="$2"; shift ;;
    *) echo "usage: $0 [--offscreen] [--proxy] [--drop-link] [--props] [--watch] [--video] [--red-dragons] [--seconds N] [--hands N] [--tables N]" >&2; exit 2 ;;
  esac
  shift
done
[ -n "${DISPLAY:-}" ] || offscreen=1

# MJ_PLAY_BIN names programs already built (the tests' own), played as
# they are.
if [ -n "${MJ_PLAY_BIN:-}" ]; then
  bin=$MJ_PLAY_BIN
else
  bash scripts/deps.sh
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/morvane-ccache}"
  cmake -S . -B build/play -G Ninja -DCMAKE_BUILD_TYPE=Release -DMJ_TESTS=OFF -DMJ_BENCH=OFF >/dev/null
  cmake --build build/play -j "$(nproc)" >/dev/null
  bin=build/play/bin
fi

work=$(mktemp -d)
# The programs started here keep the client's one-instance lock and the
# hall's local socket in folders of this run: another game of the same user
# (another play.sh, the tests) neither blocks this one nor answers it.
mkdir -m 700 "$work/tmp" "$work/runtime"
export TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime"
pids=()
cleanup() {
  # The hall's client first, then the programs started here.
  for pid in "${pids[@]}"; do pkill -P "$pid" 2>/dev/null || true; kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# Stopped by a signal, the stand-ins and the client stop with it.
trap 'exit 130' INT
trap 'exit 143' TERM

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# The pages the login answer names, served on loopback beside the server.
python3 standins/pages/serve.py --port 0 >"$work/pages.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q "serving pages on" "$work/pages.log" && break; sleep 0.05; done
pages_port=$(sed -n 's/.*serving pages on 127.0.0.1:\([0-9]*\).*/\1/p' "$work/pages.log")
[ -n "$pages_port" ] || { cat "$work/pages.log"; echo "the page server did not start" >&2; exit 1; }

# The seats are shuffled after the first hand and every third one after
# it: the table shows its shuffle page meanwhile.
server_args=(--port 0 --verbose --hands "$hands" --pages-port "$pages_port" --shuffle-every 3 --robot-chat)
# Offscreen nobody waits on the countdowns: short offers, quick robots.
if ((offscreen && hands > 0)); then server_args+=(--offer-seconds 2 --hand-pace 100); fi
# The link goes after the hand's 40th frame, somewhere in the play.
if ((drop_link)); then server_args+=(--drop-at-frame 40); fi
if ((props)); then server_args+=(--props); fi
if ((red_dragons)); then server_args+=(--red-dragons); fi
# Four robots play; the client watches one of them.
if ((watch)); then server_args+=(--watch); fi
# Each table the player leaves makes room for the next at the same address.
server_args+=(--tables "$tables")
"$bin/standin-server" "${server_args[@]}" >"$work/server.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q "listening on" "$work/server.log" && break; sleep 0.05; done
port=$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\).*/\1/p' "$work/server.log")
[ -n "$port" ] || { cat "$work/server.log"; echo "the stand-in server did not start" >&2; exit 1; }
echo "stand-in server on 127.0.0.1:$port"

if ((video)); then
  # The relay beside the server, on a port of this run; the robots' names
  # (and the newcomers') answer with a pattern. No camera here: the client
  # films a pattern too.
  robots=robot_dong,robot_nan,robot_xi,robot_bei,robot_lan,robot_shi,robot_yun
  "$bin/standin-relay" --port 0 --robot-peers "$robots" >"$work/relay.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do grep -q "listening on" "$work/relay.log" && break; sleep 0.05; done
  relay_port=$(sed -n 's/.*relay listening on 127.0.0.1:\([0-9]*\).*/\1/p' "$work/relay.log")
  [ -n "$relay_port" ] || { cat "$work/relay.log"; echo "the relay did not start" >&2; exit 1; }
  echo "video relay on 127.0.0.1:$relay_port"
  export MJ_RELAY_PORT="$relay_port" MJ_FAKE_CAMERA=pattern MJ_FAKE_CAMERA_LABEL=YOU
fi

hall_args=(--client "$bin/mjclient" --port "$port" --title Tolvane --tables "$tables")
if ((props)); then hall_args+=(--prop-switch 1 --prop-arg 0); fi
# The robot the stand-in server's onlookers watch.
if ((watch)); then hall_args+=(--watch 880001); fi
if ((proxy)); then
  proxy_port=$(free_port)
  # Loopback only, with a user and a password.
  microsocks -i 127.0.0.1 -p "$proxy_port" -u player -P socks-secret >"$work/proxy.log" 2>&1 &
  pids+=($!)
  sleep 0.3
  echo "SOCKS5 proxy on 127.0.0.1:$proxy_port"
  hall_args+=(--mode 5 --proxy-host 127.0.0.1 --proxy-port "$proxy_port" --proxy-user player --proxy-password socks-secret)
fi

if ((offscreen && hands > 0)); then
  export QT_QPA_PLATFORM=offscreen MJ_SOUND=off MJ_PRINT_SHEETS=1
  "$bin/standin-hall" "${hall_args[@]}" >"$work/hall.log" 2>&1 &
  pids+=($!)
  # Each hand as the server ends it, then as the client's sheet shows it.
  shown=0
  for _ in $(seq $((hands * 300))); do
    mapfile -t done_hands < <(grep -E '^table: hand [0-9]+: (.* wins .*|empty wall.*); scores: ' "$work/server.log" || true)
    mapfile -t sheets < <(grep -E '^sheet: hand [0-9]+: ' "$work/hall.log" || true)
    while ((shown < ${#done_hands[@]} && shown < ${#sheets[@]})); do
      echo "${done_hands[shown]#table: }"
      echo "  the client's sheet: ${sheets[shown]#sheet: }"
      shown=$((shown + 1))
    done
    ((shown >= hands)) && break
    sleep 1
  done
  ((shown >= hands)) || { echo "the hands did not finish" >&2; tail -5 "$work/server.log" >&2; exit 1; }
  grep -E '^table: (.*(leaves|sits down|lacks|fee|game|link is|is back).*)' "$work/server.log" | sed 's/^table: /table: /' || true
  # The client's books, seat by seat, against the server's: the coins under
  # the names as each hand began (the sheet's 初始) and after the last hand,
  # each hand's final amount and the running totals, the plug-in's prop gold
  # included (the table pays what its score frames award).
  python3 - "$work/server.log" "$work/hall.log" <<'PY'
import re, sys
server = open(sys.argv[1], encoding="utf-8").read().splitlines()
sheets = [l for l in open(sys.argv[2], encoding="utf-8") if l.startswith("sheet: hand ")]
scored = [l for l in server if re.match(r"table: hand \d+: .*; scores: ", l)]
started = [l for l in server if re.match(r"table: hand \d+: dealer seat .*; coins: ", l)]

def coins(line):
    return {int(s): int(c) for s, c in re.findall(r"seat (\d+) (\d+)", line.split("coins")[-1])}

def scores(line):
    # seat -> (the hand's money with its prop gold, the total)
    found = re.findall(r"seat (\d+) ([-+]?\d+)(?: \+(\d+) prop gold)? \(total (-?\d+)\)", line.split("; scores: ")[1])
    return {int(s): (int(f) + int(p or 0), int(t)) for s, f, p, t in found}

def sheet(line):
    # seat -> (初始, 最终分, total, coins under the name)
    found = re.findall(r"seat (\d+) .*?初始：(-?\d+)\D*?最终分：(-?\d+)\D*? total (-?\d+)\D*? coins (-?\d+)", line)
    return {int(m[0]): tuple(int(x) for x in m[1:]) for m in found}

n = len(sheets)
faults = []
if not n or len(scored) < n or len(started) < n:
    sys.exit("the server told %d hands' scores and %d starts for %d sheets" % (len(scored), len(started), n))
for k in range(n):
    ours = sheet(sheets[k])
    if len(ours) != 4:
        faults.append("sheet %d: %d seats read" % (k + 1, len(ours)))
        continue
    theirs = coins(started[k])
    got = {s: v[0] for s, v in ours.items()}
    if got != theirs:
        faults.append("hand %d began with %s under the names (初始), the server's %s" % (k + 1, got, theirs))
    theirs = scores(scored[k])
    got = {s: (v[1], v[2]) for s, v in ours.items()}
    if got != theirs:
        faults.append("hand %d: the client's amounts and totals %s, the server's %s" % (k + 1, got, theirs))
# After the last sheet the coins under the names are the server's after the
# hand: the table takes its fee only as the next hand starts.
last = {s: v[3] for s, v in sheet(sheets[-1]).items()}
after = [l for l in server if l.startswith("table: hand %d: coins after the hand: " % n)]
if not after:
    faults.append("the server told no coins after hand %d" % n)
elif last != coins(after[0]):
    faults.append("after hand %d the names have %s coins, the server's %s" % (n, last, coins(after[0])))
if faults:
    sys.exit("\n".join(faults))
print("after %d hands the client's totals equal the server's: %s" % (n, ", ".join(
    "seat %d %+d" % (s, v[2]) for s, v in sorted(sheet(sheets[-1]).items()))))
print("the coins under the names equal the server's as each hand began and after hand %d: %s" % (n, ", ".join(
    "seat %d %d" % (s, c) for s, c in sorted(last.items()))))
PY
elif ((offscreen)); then
  export QT_QPA_PLATFORM=offscreen
  "$bin/standin-hall" "${hall_args[@]}" >"$work/hall.log" 2>&1 &
  pids+=($!)
  # Waited for in the background, so that a signal stops the run at once.
  sleep "$seconds" &
  pids+=($!)
  wait $!
  grep -E '^client:' "$work/server.log" | sed 's/^client:/client sent:/' || true
  grep -E '^table:' "$work/server.log" || true
  grep -E '^hall:' "$work/hall.log" || true
  if grep -q 'CMD_LOGIN' "$work/server.log" && grep -q 'got WM_HALL_CONNECTED' "$work/hall.log"; then
    echo "link up: the hall started the client, which logged in"
  else
    echo "link NOT up" >&2
    exit 1
  fi
  if grep -q 'GET /bird.html ' "$work/pages.log"; then
    echo "the table fetched its web page from the page server"
  fi
  if grep -q '^table: seated' "$work/server.log" && grep -q 'got WM_HALL_HANDSTART' "$work/hall.log"; then
    echo "table seated with three robots; a hand started and the wall was built"
  else
    echo "no hand started" >&2
    exit 1
  fi
  if ((video)); then
    grep -E '^relay:' "$work/relay.log" || true
    if grep -q 'linked to robot_' "$work/relay.log"; then
      echo "video: the client logged in to the relay and linked to the robots' cameras"
    else
      echo "video: no links on the relay" >&2
      exit 1
    fi
  fi
else
  # What the client prints (the web engine's start-up among it) goes to a
  # log of the run: the terminal shows it only when the client fails.
  "$bin/standin-hall" "${hall_args[@]}" 2>"$work/client.log" &
  hall=$!
  pids+=("$hall")
  # Each hand as the server ends it, with its amounts and totals, printed
  # while the game goes on, so the player can check the sheet's money. The
  # follower stops by itself once the hall has ended: killed under its
  # subshell, the subshell would report it "Terminated".
  (tail -n +1 -F --pid="$hall" "$work/server.log" 2>/dev/null |
    grep --line-buffered -E '^table: hand [0-9]+: .*; scores: |^table: .*(leaves|lacks|fee|game|link is|is back)' |
    sed -u 's/^table: //') &
  follower=$!
  pids+=("$follower")
  rc=0
  wait "$hall" || rc=$?
  wait "$follower" || true
  # The server's whole log outlives the run's folder, and so do the
  # client's messages when it failed.
  kept="${XDG_STATE_HOME:-$HOME/.local/state}/morvane"
  stamp=$(date +%Y%m%d-%H%M%S)
  mkdir -p "$kept" && cp "$work/server.log" "$kept/server-$stamp.log" &&
    echo "the server's log: $kept/server-$stamp.log"
  if ((rc != 0)); then
    cp "$work/client.log" "$kept/client-$stamp.log"
    echo "the client failed ($rc); its last messages:" >&2
    tail -n 20 "$work/client.log" >&2
    echo "the client's messages: $kept/client-$stamp.log" >&2
    exit "$rc"
  fi
fi
