#!/usr/bin/env bash
# Times each kind of server frame from its arrival on the socket to the end
# of its handling, over HANDS hands (default 3) against the stand-in server
# at its own pace: the seat shuffle before every hand, a dropped link in
# every hand, every hand announced as 连赖, the third hand played with the
# table hidden. Prints the table of lags, how long after its frame arrived
# each question showed (its clock starts whole then), the latest its
# time-out can leave against the table's patience, and how long after the
# table decided each question it went out. Takes about a minute and a half
# per hand.
#
#   bench/frame_lag.sh [HANDS] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/morvane-ccache}"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMJ_SANITIZE=ON -DMJ_BENCH=ON >/dev/null
cmake --build build/test -j3 --target frame_lag standin-server >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 -p "$work/tmp" "$work/runtime"
TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
  build/test/bench/frame_lag/frame_lag --hands "${1:-3}" --seed "${2:-5}" 2>&1 | grep -v 'does not support raise'
