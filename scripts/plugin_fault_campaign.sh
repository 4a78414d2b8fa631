#!/usr/bin/env bash
# The plug-in fault campaign whole: the stand-in plug-in withholds its
# scores, is closed, or is switched off at each step of the score hand-off
# and of the treasure boxes (27 runs of two hands each, against the stand-in
# server's props table). The runs are split into shards that run side by
# side, each a test process with its own TMPDIR and XDG_RUNTIME_DIR.
#
#   scripts/plugin_fault_campaign.sh [SHARDS] [SEED]     (default: 3 shards, seed 7)
#
# Uses the sanitized test build (build/test); builds it first.
set -euo pipefail
source "$(dirname "$0")/campaign_env.sh"

shards=${1:-3}
seed=${2:-7}


start=$(date +%s)
pids=()
for ((i = 0; i < shards; ++i)); do
  campaign_run "$work/$i" env \
    MJ_PLUGIN_FAULT_SEED="$seed" MJ_PLUGIN_FAULT_SHARD="$i/$shards" \
    build/test/tests/e2e_tests --gtest_filter='PluginFaultCampaign.*' >"$work/shard-$i.log" 2>&1 &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || true; done

cat "$work"/shard-*.log | grep -E '^(withhold|close|off) +at .*: (pass|FAIL)' | sort | tee "$work/out"
runs=$(wc -l <"$work/out")
failed=$(grep -c 'FAIL' "$work/out" || true)
echo "seed $seed: steps 9, faults 3, runs $runs, failed $failed, $(($(date +%s) - start)) s"
((runs == 27 && failed == 0))
