#!/usr/bin/env bash
# The pop-ups' family check in both of its rounds of orders at both table
# sizes, on a bare display and under openbox: the test script runs one
# round per display. Screenshots and logs go under build/test/popup-family.
#
#   scripts/popup_family.sh [SIZE...]     default 1024x768 800x600
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/morvane-ccache}"
# As the test script runs the screen checks: the system's desktop bus
# library leaks a buffer at exit that is none of the client's.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:new_delete_type_mismatch=0}"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMJ_SANITIZE=ON -DMJ_WERROR=ON >/dev/null
cmake --build build/test -j "$(nproc)" --target popups_screen >/dev/null
sizes=("$@")
((${#sizes[@]})) || sizes=(1024x768 800x600)
failed=0
for size in "${sizes[@]}"; do
  for wm in bare wm; do
    out=build/test/popup-family/$size-$wm
    mkdir -p "$out"
    flag=()
    [ "$wm" = wm ] && flag=(--wm)
    if QT_QPA_PLATFORM=xcb bash tests/screen/on_display.sh "${flag[@]}" "$size" \
        build/test/tests/screen/popups_screen "$out" family-both >"$out/log.txt" 2>&1; then
      echo "ok   $size $wm"
    else
      echo "FAIL $size $wm (see $out/log.txt)"
      failed=1
    fi
  done
done
exit $failed
