#!/usr/bin/env bash
# Makes the table's sounds: the effects and the background music (synthesised
# with sox) into OUT/music/, and every tile, claim and quick-phrase voice
# (spoken by espeak-ng's Mandarin voice) into OUT/mrvn/.
#
# usage: make_sounds.sh OUT [PHRASES]
#   PHRASES: the quick phrases, one per line (default: phrases.txt here)
#
# Every file is mono 16-bit PCM WAV at 22050 Hz: the shared buffer that plays
# music, effects and tile voices takes mono data only.
set -euo pipefail

out=${1:?usage: make_sounds.sh OUT [PHRASES]}
here=$(cd "$(dirname "$0")" && pwd)
phrases=${2:-$here/phrases.txt}

for tool in sox espeak-ng xargs; do
  command -v "$tool" >/dev/null || { echo "make_sounds: $tool is missing" >&2; exit 1; }
done

rate=22050
export MJ_SOUND_RATE=$rate
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out/music" "$out/mrvn"

# sox with the output format every file shares.
fmt=(-r "$rate" -c 1 -b 16 -e signed-integer)
tone() { sox -q -n "${fmt[@]}" "$@"; }

# Each finished file appears at once, whole: a build that is stopped half
# way leaves no truncated sound behind.
publish() { mv -f "$1" "$2"; }

music=$tmp/music
mkdir -p "$music"

# --- effects ----------------------------------------------------------------

# A tile laid on the table: a short woody knock.
tone "$music/knock.wav" synth 0.09 pluck %5 fade 0 0.09 0.08
tone "$music/tap.wav" synth 0.09 brownnoise lowpass 2500 fade 0 0.09 0.085 vol 0.6
sox -q -m "$music/knock.wav" "$music/tap.wav" "${fmt[@]}" "$music/dapai.wav" norm -3

# One packet of the deal: two quick clicks.
tone "$music/qupai.wav" synth 0.04 whitenoise vol 0.5 highpass 1500 fade 0 0.04 0.035 pad 0 0.05 repeat 1 norm -6

# Building the wall: tiles rustling over the cloth.
tone "$music/xipai.wav" synth 1.6 pinknoise bandpass 2500 2000 tremolo 11 70 fade q 0.1 1.6 0.4 norm -6

# The dice: a rattle of clicks that slows down.
dice=()
gaps=(0.03 0.035 0.04 0.05 0.06 0.075 0.09 0.12)
for i in "${!gaps[@]}"; do
  tone "$music/die$i.wav" synth 0.02 whitenoise bandpass 3000 1500 fade 0 0.02 0.015 pad 0 "${gaps[$i]}"
  dice+=("$music/die$i.wav")
done
sox -q "${dice[@]}" "${fmt[@]}" "$music/zhise.wav" norm -4

# The last seconds of a countdown: one beep.
tone "$music/tishi.wav" synth 0.18 square 880 vol 0.5 lowpass 3000 fade 0 0.18 0.04 norm -8

# The wild tile's reveal: a rising fanfare.
notes=()
for n in "3 0.11" "7 0.11" "10 0.11" "15 0.45"; do
  set -- $n
  tone "$music/fan$1.wav" synth "$2" square %"$1" sine mix %"$(($1 + 12))" vol 0.5 lowpass 3500 fade 0 "$2" 0.05
  notes+=("$music/fan$1.wav")
done
sox -q "${notes[@]}" "${fmt[@]}" "$music/lianlai.wav" norm -4

# The background music: a pentatonic phrase over a soft drone, 4.8 seconds,
# with its ends faded a little so that the loop joins without a click.
melody=()
i=0
for n in -9 -5 -2 0 3 0 -2 -5 -7 -2 0 3 5 3 0 -2; do
  tone "$music/m$i.wav" synth 0.3 pluck %"$n" fade 0 0.3 0.12
  melody+=("$music/m$i.wav")
  i=$((i + 1))
done
sox -q "${melody[@]}" "${fmt[@]}" "$music/melody.wav"
tone "$music/drone.wav" synth 4.8 sine %-21 sine mix %-14 vol 0.25
sox -q -m "$music/melody.wav" "$music/drone.wav" "${fmt[@]}" "$music/majiang.wav" fade 0.01 4.8 0.01 norm -6

for f in majiang dapai qupai xipai zhise tishi lianlai; do
  publish "$music/$f.wav" "$out/music/$f.wav"
done

# --- voices -----------------------------------------------------------------
#
# A voice file is v + set + code + sex + kind + tail + .wav. The set is always
# "00"; the codes are those the seating hands out: women 10, 20, 30 (sex 0,
# kind 2), men 10, 30 (sex 1, kind 3). Tile and claim voices are spoken with
# 30 turned into 10, so only 10 and 20 need them; quick phrases keep 30.

# prefix (set, code, sex, kind) -> espeak-ng voice, pitch, speed
declare -A speakers=(
  [001002]="cmn+f2 62 150"
  [002002]="cmn+f4 78 165"
  [003002]="cmn+f5 50 140"
  [001013]="cmn+m3 40 150"
  [003013]="cmn+m7 25 135"
)
tile_speakers=(001002 002002 001013)
phrase_speakers=(001002 002002 003002 001013 003013)

numerals=(一 二 三 四 五 六 七 八 九)
honours=(东风 南风 西风 北风 红中 发财 白板)
declare -A spoken=()
for r in 1 2 3 4 5 6 7; do spoken[1$r]=${honours[$((r - 1))]}; done
for r in 1 2 3 4 5 6 7 8 9; do
  spoken[2$r]=${numerals[$((r - 1))]}条
  spoken[8$r]=${numerals[$((r - 1))]}万
  spoken[4$r]=${numerals[$((r - 1))]}筒
done
spoken[01]=吃
spoken[02]=碰
spoken[03]=杠
spoken[04]=开杠
spoken[05]=赖子杠
spoken[06]=暗杠
spoken[08]=自摸
spoken[09]=胡了

mapfile -t lines <"$phrases"
for i in "${!lines[@]}"; do spoken[a$i]=${lines[$i]}; done

jobs=$tmp/jobs
: >"$jobs"
add() {  # prefix tail
  printf '%s\0%s\0%s\0' "v$1$2.wav" "${speakers[$1]}" "${spoken[$2]}" >>"$jobs"
}
for p in "${tile_speakers[@]}"; do
  for tail in "${!spoken[@]}"; do
    [[ $tail == a* ]] || add "$p" "$tail"
  done
done
for p in "${phrase_speakers[@]}"; do
  for i in "${!lines[@]}"; do add "$p" "a$i"; done
done

speak() {  # name "voice pitch speed" text
  local name=$1 text=$3 voice pitch speed
  read -r voice pitch speed <<<"$2"
  local raw=$MJ_SOUND_TMP/$name.raw.wav cut=$MJ_SOUND_TMP/$name
  espeak-ng -v "$voice" -p "$pitch" -s "$speed" -w "$raw" "$text"
  # Trim the silence at both ends so that a voice follows its event at once.
  sox -q "$raw" -r "$MJ_SOUND_RATE" -c 1 -b 16 -e signed-integer "$cut" \
    silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse norm -3
  mv -f "$cut" "$MJ_SOUND_OUT/$name"
  rm -f "$raw"
}
export -f speak
export MJ_SOUND_TMP=$tmp MJ_SOUND_OUT=$out/mrvn
xargs -0 -n 3 -P "$(nproc)" bash -c 'speak "$@"' _ <"$jobs"

echo "make_sounds: $(ls "$out/music" | wc -l) effects, $(ls "$out/mrvn" | wc -l) voices in $out"
