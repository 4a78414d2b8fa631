#!/usr/bin/env bash
# The leave-and-come-back campaign whole: the player leaves through the quit
# dialog at every moment of the game (in a hand, during 出争, the horse
# notice and the treasure boxes, between hands before and after the ready),
# directly and through SOCKS5 (microsocks), with three seeds each, and plays
# a hand at a new table after each leave. CI plays four of the legs.
#
#   scripts/leave_campaign.sh
#
# Uses the sanitized test build (build/test); builds it first.
set -euo pipefail
source "$(dirname "$0")/campaign_env.sh"

status=0
campaign_run "$work" env \
  MJ_LEAVE_CAMPAIGN=whole \
  build/test/tests/e2e_tests --gtest_filter='LeaveCampaign.*' >"$work/out" 2>&1 || status=$?
grep -E '^(leave |[0-9]+ legs)' "$work/out" || tail -30 "$work/out"
exit "$status"
