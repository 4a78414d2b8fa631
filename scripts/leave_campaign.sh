#!/usr/bin/env bash
# The leave-and-come-back campaign whole: the player leaves through the quit
# dialog at every moment of the game (in a hand, during 出争, the horse
# notice and the treasure boxes, between hands before and after the ready),
# directly and through SOCKS5 (microsocks), with three seeds each, and plays
# a hand at a new table after each leave. CI plays three of the legs.
#
#   scripts/leave_campaign.sh
#
# Uses the sanitized test build (build/test); builds it first.
set -euo pipefail
cd "$(dirname "$0")/.."

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/morvane-ccache}"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMJ_SANITIZE=ON >/dev/null
cmake --build build/test -j3 --target e2e_tests >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/tmp" "$work/runtime"

status=0
TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
  MJ_LEAVE_CAMPAIGN=whole \
  build/test/tests/e2e_tests --gtest_filter='LeaveCampaign.*' >"$work/out" 2>&1 || status=$?
grep -E '^(leave |[0-9]+ legs)' "$work/out" || tail -30 "$work/out"
exit "$status"
