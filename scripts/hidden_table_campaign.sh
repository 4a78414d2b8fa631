#!/usr/bin/env bash
# The hidden-table campaign whole: in a real window under openbox on a
# virtual display, the player hides the table by F1 at every moment of a
# hand (the deal, the 连赖 animation, an own turn, an offer, 出争, the horse
# notice, the treasure boxes, the sheet, between hands) and by letting his
# clocks run out before each moment that comes after a clock, with two
# seeds, and comes back through the window manager; and by F1 at each
# second of an own turn, an offer and 出争, back at once, after the hidden
# table's second or once it answered. CI plays three legs.
#
#   scripts/hidden_table_campaign.sh
#
# Uses the sanitized test build (build/test); builds it first.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/morvane-ccache}"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMJ_SANITIZE=ON >/dev/null
cmake --build build/test -j2 --target hidden_table_campaign PropDll >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
MJ_HIDDEN_CAMPAIGN=whole QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0:new_delete_type_mismatch=0 \
  tests/screen/on_display.sh --wm 1024x768 build/test/tests/screen/hidden_table_campaign "$work" \
  >"$work/out" 2>&1 || status=$?
grep -E '^(hidden |[0-9]+ legs|no leg)' "$work/out" || tail -30 "$work/out"
exit "$status"
