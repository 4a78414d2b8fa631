#!/usr/bin/env bash
# Seeds for the decoder fuzz targets, from files the program itself makes:
# GIFs drawn by tools/artgen, WAVs spoken by tools/soundgen, the hand
# history and INI files a client writes beside itself after a few hands, and
# the command lines the stand-in hall starts the client with, and the
# player-information frames of a recorded game. Small files
# only; they are kept in fuzz/seeds/NAME. Not run by CI.
#
#   scripts/record_decoder_seeds.sh [BUILD]
#     BUILD  a play build whose bin/ already holds info.qv, chat.ini and
#            vidiosetting.ini (default: build/play, after
#            ./play.sh --offscreen --hands 3 is played here when the
#            history is missing)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/play}"
if [ ! -f "$build/bin/info.qv" ]; then
  ./play.sh --offscreen --hands 3 >/dev/null
  build=build/play
fi
bin=$build/bin

work=$(mktemp -d)
mkdir -m 700 "$work/tmp" "$work/runtime"
export TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen MJ_SOUND=off
trap 'rm -rf "$work"' EXIT

seeds=fuzz/seeds
mkdir -p "$seeds"/{anigif,wav_reader,hand_history,ini_file,command_line}

# Pictures and sounds: a spread of the smallest, every kind of size.
ls -S -r "$build"/pictures/*.gif | awk 'NR % 9 == 1' | head -30 | while read -r f; do
  [ "$(stat -c %s "$f")" -le 4096 ] && cp "$f" "$seeds/anigif/artgen_${f##*/}"
done
find "$build/common" -name '*.wav' -size -24k | sort | head -12 | while read -r f; do
  cp "$f" "$seeds/wav_reader/soundgen_${f##*/}"
done

# The hand history whole (when small), and each hand's section alone; the
# INI files as written. The ini_file target reads three length bytes and a
# section, key and value before the file: seeds write into sections the
# file has and the program uses.
python3 - "$bin" "$seeds" <<'PY'
import os, re, sys
bin, seeds = sys.argv[1], sys.argv[2]
history = open(os.path.join(bin, "info.qv"), "rb").read()
parts = re.split(rb"(?m)^(?=\[)", history)
hands = [p for p in parts if p.startswith(b"[")]
if len(history) <= 8192:
    open(os.path.join(seeds, "hand_history", "info_qv_whole"), "wb").write(history)
for n, hand in enumerate(hands[:12]):
    open(os.path.join(seeds, "hand_history", "info_qv_hand_%02d" % n), "wb").write(hand)
    if n + 1 < len(hands):
        open(os.path.join(seeds, "hand_history", "info_qv_hands_%02d_%02d" % (n, n + 1)), "wb").write(hand + hands[n + 1])

def ini_seed(name, section, key, value, mode, body):
    head = bytes([len(section), len(key), (mode << 6) | len(value)])
    open(os.path.join(seeds, "ini_file", name), "wb").write(head + section + key + value + body)

chat = open(os.path.join(bin, "chat.ini"), "rb").read()
video = open(os.path.join(bin, "vidiosetting.ini"), "rb").read()
ini_seed("chat_write", b"Phrase1", b"num", b"11", 0, chat)
ini_seed("chat_delete_key", b"Phrase2", b"3", b"", 2, chat)
ini_seed("chat_delete_section", b"Phrase1", b"", b"", 3, chat)
ini_seed("video_write", b"vidiosetting", b"vidiovalue", b"0", 0, video)
ini_seed("video_new_key", b"vidiosetting", b"other", b"1", 1, video)
if hands:
    ini_seed("history_write", b"juNum:1", b"count( 1 )", b"2", 0, hands[0][:2048])
PY

# Player-information frames as the stand-in server sent them in a recorded
# game (the server stream's seeds: two bytes, then whole frames).
mkdir -p "$seeds/user_info"
python3 - "$seeds" <<'PY'
import glob, os, sys
seeds = sys.argv[1]
kept = set()
for f in sorted(glob.glob(os.path.join(seeds, "server_stream", "whole_game_*"))):
    data = open(f, "rb").read()[2:]
    for at in range(0, len(data) - 271, 272):
        frame = data[at:at + 272]
        if frame[2] * 256 + frame[3] == 20 and frame not in kept:
            kept.add(frame)
            open(os.path.join(seeds, "user_info", "player_info_%02d" % len(kept)), "wb").write(frame)
PY

# The lines the stand-in hall hands to the client, through a client that
# only writes its argument down.
cat >"$work/client" <<EOF
#!/bin/sh
printf '%s' "\$1" > "$work/line"
EOF
chmod +x "$work/client"
record_line() {
  local name=$1
  shift
  rm -f "$work/line"
  timeout 20 "$bin/standin-hall" --client "$work/client" --title Tolvane "$@" >/dev/null 2>&1 || true
  [ -f "$work/line" ] && cp "$work/line" "$seeds/command_line/hall_$name"
}
record_line player --port 9500
record_line proxy --port 9500 --mode 5 --proxy-host 127.0.0.1 --proxy-port 1080 --proxy-user player \
  --proxy-password socks-secret
record_line onlooker --port 9500 --watch 2
record_line props --port 9500 --prop-switch 1 --prop-arg orbelq
du -sh "$seeds"/*
