#!/usr/bin/env bash
# The onlooker-join campaign over more seeds than CI plays: for each seed,
# an onlooker comes in after every frame of the hand from its first to the
# one before its last draw, and must see the table of an onlooker that
# watched from the deal and the hand's end the server has. Prints the
# table of joins per seed, the counts and the run time.
#
#   scripts/onlooker_join_campaign.sh [SEED...]     (default: seeds 1 to 8)
#
# Uses the sanitized test build (build/test); builds it first.
set -euo pipefail
source "$(dirname "$0")/campaign_env.sh"

seeds=("$@")
((${#seeds[@]})) || seeds=(1 2 3 4 5 6 7 8)


start=$SECONDS
for seed in "${seeds[@]}"; do
  echo "== seed $seed"
  rc=0
  campaign_run "$work" env \
    MJ_ONLOOKER_JOIN_SEED="$seed" MJ_ONLOOKER_JOIN_SHARD=0/1 \
    build/test/tests/e2e_tests --gtest_filter='OnlookerJoinCampaign.*' >"$work/seed-$seed.log" 2>&1 || rc=$?
  grep -E '^(seed|the hand|k=)' "$work/seed-$seed.log" || tail -20 "$work/seed-$seed.log"
  # A seed whose program failed, or that played nothing, fails even where
  # no line of its output says so (a crash prints none).
  ((rc == 0)) || echo "seed $seed: the program ended with status $rc: FAIL"
  grep -q '^k=' "$work/seed-$seed.log" || echo "seed $seed: nothing played: FAIL"
done | tee "$work/out"
joins=$(grep -c '^k=' "$work/out" || true)
failed=$(grep -cE '^k=.*FAIL|: FAIL$' "$work/out" || true)
echo "joins: $joins, failed: $failed, $((SECONDS - start)) s"
((failed == 0 && joins > 0))
