#!/usr/bin/env bash
# The whole slow-player campaign, beyond the shard CI plays: for each seed,
# every question of two hands against the stand-in table (each own discard
# turn, each claim offer, the 出争 question) is left alone by the player
# and played by the table 0.3 s after it went out; the client must follow
# the table's move (nothing left of the question, the hand, rivers and
# melds as the server recorded them) and take the player's next click.
# Prints each question's line per seed, then the counts and the time taken.
#
#   scripts/follow_campaign.sh [SEED...]     (default: seeds 3 and 7)
#
# MJ_FOLLOW_PARALLEL sets how many runs play side by side (default 6).
# Uses the sanitized test build (build/test); builds it first.
set -euo pipefail
source "$(dirname "$0")/campaign_env.sh"

seeds=("$@")
((${#seeds[@]})) || seeds=(3 7)

start=$SECONDS
for seed in "${seeds[@]}"; do
  echo "== seed $seed"
  rc=0
  campaign_run "$work" env MJ_FOLLOW_SEED="$seed" MJ_FOLLOW_SHARD=0/1 \
    build/test/tests/e2e_tests --gtest_filter='FollowCampaign.*' >"$work/seed-$seed.log" 2>&1 || rc=$?
  grep -E '^(seed|k=)' "$work/seed-$seed.log" || tail -20 "$work/seed-$seed.log"
  # A seed whose program failed, or that played nothing, fails even where
  # no line of its output says so (a crash prints none).
  ((rc == 0)) || echo "seed $seed: the program ended with status $rc: FAIL"
  grep -q '^k=' "$work/seed-$seed.log" || echo "seed $seed: nothing played: FAIL"
done | tee "$work/out"
runs=$(grep -c '^k=' "$work/out" || true)
failed=$(grep -c 'FAIL' "$work/out" || true)
echo "seeds: ${#seeds[@]}, questions played for the slow player: $runs, failed: $failed, in $((SECONDS - start)) s"
((failed == 0 && runs > 0))
