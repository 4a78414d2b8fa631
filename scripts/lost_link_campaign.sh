#!/usr/bin/env bash
# The whole lost-link campaign, beyond the shard CI plays: for each seed,
# two hands against the stand-in table, cut after every server frame from
# the first hand's first deal to the second hand's last settlement row (the
# frames between the hands included), both ways (after the frame, and
# inside the next one). Each run must end as the player sees it without a
# cut: each sheet once with the server's amounts, the totals, the history,
# the table buttons usable, no frame of the lost session on the new link.
# Prints each cut's line per seed, then the counts and the time taken.
#
#   scripts/lost_link_campaign.sh [SEED...]     (default: seeds 1 to 4)
#
# MJ_LOST_LINK_PARALLEL sets how many runs play side by side (default 6).
# Uses the sanitized test build (build/test); builds it first.
set -euo pipefail
source "$(dirname "$0")/campaign_env.sh"

seeds=("$@")
((${#seeds[@]})) || seeds=(1 2 3 4)


start=$SECONDS
for seed in "${seeds[@]}"; do
  echo "== seed $seed"
  rc=0
  campaign_run "$work" env \
    MJ_LOST_LINK_SEED="$seed" MJ_LOST_LINK_SHARD=0/1 MJ_LOST_LINK_BOTH=1 \
    build/test/tests/e2e_tests --gtest_filter='LostLinkCampaign.*' >"$work/seed-$seed.log" 2>&1 || rc=$?
  grep -E '^(seed|k=|cuts:)' "$work/seed-$seed.log" || tail -20 "$work/seed-$seed.log"
  # A seed whose program failed, or that played nothing, fails even where
  # no line of its output says so (a crash prints none).
  ((rc == 0)) || echo "seed $seed: the program ended with status $rc: FAIL"
  grep -q '^k=' "$work/seed-$seed.log" || echo "seed $seed: nothing played: FAIL"
done | tee "$work/out"
runs=$(grep -c '^k=' "$work/out" || true)
# A moment is a frame k of a seed's game; each is cut two ways.
moments=$(awk '/^== seed/ {s = $3} /^k=/ {match($0, /^k= *[0-9]+/); print s, substr($0, RSTART, RLENGTH)}' "$work/out" | sort -u | wc -l)
failed=$(grep -c 'FAIL' "$work/out" || true)
echo "seeds: ${#seeds[@]}, moments cut: $moments, runs: $runs, failed: $failed, in $((SECONDS - start)) s"
((failed == 0 && runs > 0))
