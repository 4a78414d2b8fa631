#!/usr/bin/env bash
# The sanitized client against the stand-in server's hostile link (--chaos):
# a real game whose frames now and then come with random fields or
# commands, split, coalesced, cut, closed, reset or after a silence. Passes
# when the client makes no sanitizer report, does not spin, keeps talking to
# the server throughout (its answers in a hand, its keep-alives between
# hands: never two minutes of silence; a hand whose seating the link garbled
# can pass without a word from it) or ends cleanly with its reason printed,
# and its resident memory stays flat after the warm-up.
#
#   chaos_soak.sh BIN_DIR SECONDS [SEED]
set -euo pipefail
bin=$1
seconds=$2
seed=${3:-1}

work=$(mktemp -d)
mkdir -m 700 "$work/tmp" "$work/runtime"
export TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen MJ_SOUND=off
# A small quarantine, so that the resident memory says what the client keeps.
export ASAN_OPTIONS=detect_leaks=0:new_delete_type_mismatch=0:quarantine_size_mb=16
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
pids=()
cleanup() {
  for pid in "${pids[@]}"; do pkill -P "$pid" 2>/dev/null || true; kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  # MJ_SOAK_KEEP=1 keeps the logs for a look afterwards.
  if [ "${MJ_SOAK_KEEP:-}" = 1 ]; then echo "logs in $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

# A session whose client ends cleanly (the hostile link can leave it no way
# back, e.g. a reconnect the server refuses) passes that session; the soak
# then goes on with a new server, hall and client and the next seed, until
# the time is up. The table plays for a client that lets its time pass
# after a second (garbled seating can leave it never knowing its turn), so
# the hands go on and its keep-alives between them are heard. A client that
# never readies after a hand is sent away after a minute, which ends its
# session (the client shows why and waits for its player): that passes only
# when the link garbled a frame of that hand's end (a field or a command
# changed). A hand whose end the server sent whole, however often the link
# was cut and the end sent again, must reach the sheet, whose countdown
# declares the ready.
session() {
  local seed=$1 seconds=$2 dir=$3
  mkdir -p "$dir"
  "$bin/standin-server" --port 0 --verbose --stamps --chaos "$seed" --chaos-rate "${MJ_CHAOS_RATE:-5}" --think-time 1 --offer-seconds 1 --patience 1000 --hand-pace 100 \
    --next-hand-delay 1000 --ready-patience 60 >"$dir/server.log" 2>&1 &
  pids+=($!)
  # Sanitized programs start slowly on a busy machine: a minute for each.
  for _ in $(seq 1200); do grep -q "listening on" "$dir/server.log" && break; sleep 0.05; done
  port=$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\).*/\1/p' "$dir/server.log")
  [ -n "$port" ] || { cat "$dir/server.log"; echo "FAIL: the server did not start"; exit 1; }
  "$bin/standin-hall" --client "$bin/mjclient" --port "$port" --title Tolvane >"$dir/hall.log" 2>&1 &
  hall=$!
  pids+=($hall)
  client=""
  for _ in $(seq 1200); do client=$(pgrep -P "$hall" -f mjclient || true); [ -n "$client" ] && break; sleep 0.05; done
  [ -n "$client" ] || { cat "$dir/hall.log"; echo "FAIL: the hall started no client"; exit 1; }

  ticks_per_s=$(getconf CLK_TCK)
  start=$(date +%s.%N)
  cpu() { awk '{print $14 + $15}' "/proc/$client/stat" 2>/dev/null || echo ""; }
  rss() { awk '/^VmRSS:/ {print $2}' "/proc/$client/status" 2>/dev/null || echo ""; }
  warm_rss="" last_rss="" last_cpu="" ended=0 sent_away=0
  warmup=$((seconds / 3 < 20 ? 20 : seconds / 3))
  # Timed by the clock: on a busy machine the samples themselves take time.
  local began=$SECONDS t=0
  while ((t < seconds)); do
    sleep 5
    t=$((SECONDS - began))
    if ! kill -0 "$client" 2>/dev/null; then ended=1; break; fi
    # The table sent the client away: it shows the reason and waits for
    # the player's OK, which nobody gives here.
    if grep -q 'the game is over$' "$dir/server.log"; then sent_away=1; break; fi
    r=$(rss); c=$(cpu)
    [ -n "$r" ] && last_rss=$r
    [ -n "$c" ] && last_cpu=$c
    if [ -z "$warm_rss" ] && ((t >= warmup)); then warm_rss=$last_rss; fi
  done
  elapsed=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN{print e - s}')

  local fail=0
  echo "chaos: $(grep -c '^table: chaos:' "$dir/server.log") disturbances;" \
    "hands ended: $(grep -cE '^table: hand [0-9]+: (.* wins .*|empty wall.*); scores: ' "$dir/server.log");" \
    "reconnects: $(grep -c 'CMD_RECONNECT' "$dir/server.log")"
  if grep -qE 'ERROR: AddressSanitizer|runtime error:|SUMMARY: UndefinedBehaviorSanitizer|ERROR: LeakSanitizer' "$dir/hall.log"; then
    grep -m20 -E -A12 'ERROR: AddressSanitizer|runtime error:|SUMMARY: UndefinedBehaviorSanitizer' "$dir/hall.log"
    echo "FAIL: a sanitizer report"
    fail=1
  fi
  if ((sent_away)); then
    echo "the table ended the game after about ${elapsed%.*} s: $(grep -m1 'the game is over$' "$dir/server.log" | sed 's/^table: //')"
    python3 - "$dir/server.log" <<'PY' || fail=1
import re, sys
lines = open(sys.argv[1], encoding="utf-8", errors="replace").read().splitlines()
away = next((i for i, l in enumerate(lines) if re.search(r"the client was not ready after hand (\d+); it is sent away", l)), None)
if away is None:
    sys.exit(0)  # sent away for another reason (coins, leaving)
hand = re.search(r"after hand (\d+);", lines[away]).group(1)
end = next((i for i, l in enumerate(lines) if l.startswith("table: hand %s: " % hand) and "; scores: " in l), None)
if end is None:
    sys.exit("FAIL: hand %s was never settled by the table, yet it waited for the ready" % hand)
garbled = [l for l in lines[end:away] if re.match(r"table: chaos: (random fields on|command \d+ sent as)", l)]
# The table tells the hand's scores once its end has gone out: a hand score
# (9) or settlement row (17) garbled since the hand began counts too.
begun = next((i for i in range(end, -1, -1) if lines[i].startswith("table: hand %s: dealer seat" % hand)), 0)
garbled += [l for l in lines[begun:end] if re.match(r"table: chaos: (random fields on command|command) (9|17)( sent as|$)", l)]
if garbled:
    print("hand %s's end may have been garbled (%s): not ready after it passes" % (hand, garbled[0][len("table: chaos: "):]))
    sys.exit(0)
sys.exit("FAIL: the table sent hand %s's end whole, yet the client never readied after it" % hand)
PY
  elif ((ended)); then
    code=$(sed -n 's/.*the table client ended (\([0-9-]*\)).*/\1/p' "$dir/hall.log" | tail -1)
    echo "the client ended after about $elapsed s (exit code ${code:-?}); its last words:"
    grep -v '^hall:' "$dir/hall.log" | tail -5 | sed 's/^/  /'
    if [ "${code:-1}" != 0 ]; then echo "FAIL: the client did not end cleanly"; fail=1; fi
  else
    # The client's frames as the server got them: the largest gap, and the
    # time since the last.
    python3 - "$dir/server.log" <<'PY' || fail=1
import re, sys, time
stamps = [float(m) for m in re.findall(r"^client: .* @([0-9.]+)$", open(sys.argv[1], encoding="utf-8", errors="replace").read(), re.M)]
if not stamps:
    sys.exit("FAIL: the server got nothing from the client")
now = time.clock_gettime(time.CLOCK_MONOTONIC) * 1000
gaps = [b - a for a, b in zip(stamps, stamps[1:])] + [now - stamps[-1]]
worst = max(gaps) / 1000
print("client frames: %d, longest silence %.1f s" % (len(stamps), worst))
if worst > 120:
    sys.exit("FAIL: the client fell silent for %.1f s" % worst)
PY
    share=$(awk -v c="$last_cpu" -v hz="$ticks_per_s" -v e="$elapsed" 'BEGIN{printf "%.2f", c / hz / e}')
    echo "CPU: ${share} of one core over ${elapsed%.*} s"
    if awk -v s="$share" 'BEGIN{exit !(s > 0.9)}'; then echo "FAIL: the client spins"; fail=1; fi
    echo "resident memory: ${warm_rss:-?} kB after the warm-up, ${last_rss:-?} kB at the end"
    if [ -n "$warm_rss" ] && [ -n "$last_rss" ] && ((last_rss - warm_rss > 48 * 1024)); then
      echo "FAIL: the resident memory grew by $(((last_rss - warm_rss) / 1024)) MB after the warm-up"
      fail=1
    fi
  fi
  # Stop this session's processes before the next one starts.
  stop_all
  return "$fail"
}

stop_all() {
  for pid in "${pids[@]}"; do pkill -P "$pid" 2>/dev/null || true; kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  pids=()
}

soak_start=$(date +%s)
fail=0 sessions=0
while :; do
  left=$((seconds - ($(date +%s) - soak_start)))
  # A short remainder is not worth a new login and warm-up.
  if ((sessions > 0 && left < 20)); then break; fi
  ((left < 20)) && left=20
  echo "-- session $((sessions + 1)), seed $seed, up to ${left} s"
  if ! session "$seed" "$left" "$work/session$sessions"; then fail=1; fi
  sessions=$((sessions + 1))
  seed=$((seed + 1))
  ((fail)) && break
done
echo "sessions: $sessions over $(($(date +%s) - soak_start)) s"
((fail == 0)) && echo "PASS"
exit "$fail"
