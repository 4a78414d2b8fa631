#!/usr/bin/env bash
# Records what the stand-in server sends in a real game of three whole hands
# and cuts it into seeds for the server-stream fuzz target: each seed is the
# target's mode byte (hall present, the own seat), its arrival-size byte and
# 28 consecutive frames. Not run by CI; the seeds it writes are kept in
# fuzz/seeds/server_stream.
#
#   scripts/record_fuzz_seeds.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/morvane-ccache}"
cmake -S . -B build/play -G Ninja -DCMAKE_BUILD_TYPE=Release -DMJ_TESTS=OFF -DMJ_BENCH=OFF >/dev/null
cmake --build build/play -j "$(nproc)" >/dev/null
bin=build/play/bin
out=fuzz/seeds/server_stream

work=$(mktemp -d)
mkdir -m 700 "$work/tmp" "$work/runtime"
export TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime"
export QT_QPA_PLATFORM=offscreen MJ_SOUND=off
pids=()
cleanup() {
  for pid in "${pids[@]}"; do pkill -P "$pid" 2>/dev/null || true; kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

wait_line() {
  for _ in $(seq 6000); do
    if line=$(grep -m1 -E "$2" "$1" 2>/dev/null); then echo "$line"; return 0; fi
    sleep 0.1
  done
  echo "timed out waiting for '$2' in $1" >&2
  return 1
}

# record NAME HANDS [server options...]
record() {
  local name=$1 hands=$2
  shift 2
  "$bin/standin-server" --port 0 --hands "$hands" --offer-seconds 2 --hand-pace 100 --think-time 2 --shuffle-every 2 "$@" \
    >"$work/$name.server" 2>&1 &
  pids+=($!)
  local port relay
  port=$(wait_line "$work/$name.server" 'listening on' | sed 's/.*:\([0-9]*\)$/\1/')
  python3 scripts/record_server_stream.py --server-port "$port" --out "$work/$name.bytes" >"$work/$name.relay" 2>&1 &
  pids+=($!)
  relay=$(wait_line "$work/$name.relay" 'relay on' | sed 's/.*:\([0-9]*\)$/\1/')
  "$bin/standin-hall" --client "$bin/mjclient" --port "$relay" --title Tolvane >"$work/$name.hall" 2>&1 &
  pids+=($!)
  wait_line "$work/$name.server" "^table: hand $hands: (.* wins .*|empty wall.*); scores: " >/dev/null
  sleep 2
  local seat
  seat=$(wait_line "$work/$name.server" '^table: seated: ' | sed 's/.* in seat \([0-9]*\) .*/\1/')
  python3 - "$work/$name.bytes" "$out" "$name" "$seat" <<'PY'
import sys
data, out, name, mask = open(sys.argv[1], "rb").read(), sys.argv[2], sys.argv[3], int(sys.argv[4])
index = {1: 0, 2: 1, 4: 2, 8: 3}[mask]
frames = len(data) // 272
mode = 0x08 | (index << 6)
written = 0
for n, start in enumerate(range(0, frames, 28)):
    window = data[start * 272:(start + 28) * 272]
    # Arrivals of whole frames, of odd pieces and of single bytes in turn.
    size_byte = (90, 7, 0)[n % 3]
    open("%s/%s_%03d" % (out, name, n), "wb").write(bytes([mode, size_byte]) + window)
    written += 1
print("%s: %d frames, %d seeds" % (name, frames, written))
PY
}

mkdir -p "$out"
record whole_game 3
