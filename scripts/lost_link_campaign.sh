#!/usr/bin/env bash
# The lost-link campaign over more seeds than CI plays: for each seed, every
# frame of a hand from the first deal frame to the last settlement row is
# cut both ways (after the frame, and inside the next one), and the client
# must come back to the same end. Prints the table of cuts per seed.
#
#   scripts/lost_link_campaign.sh [SEED...]     (default: seeds 1 to 8)
#
# Uses the sanitized test build (build/test); builds it first.
set -euo pipefail
cd "$(dirname "$0")/.."

seeds=("$@")
((${#seeds[@]})) || seeds=(1 2 3 4 5 6 7 8)

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/morvane-ccache}"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMJ_SANITIZE=ON >/dev/null
cmake --build build/test -j3 --target e2e_tests >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/tmp" "$work/runtime"

for seed in "${seeds[@]}"; do
  echo "== seed $seed"
  TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
    MJ_LOST_LINK_SEED="$seed" MJ_LOST_LINK_SHARD=0/1 MJ_LOST_LINK_BOTH=1 \
    build/test/tests/e2e_tests --gtest_filter='LostLinkCampaign.*' >"$work/seed-$seed.log" 2>&1 || true
  grep -E '^(seed|k=)' "$work/seed-$seed.log" || tail -20 "$work/seed-$seed.log"
done | tee "$work/out"
failed=$(grep -c 'FAIL' "$work/out" || true)
echo "cuts failed: $failed"
((failed == 0))
