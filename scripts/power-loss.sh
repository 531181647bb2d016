#!/usr/bin/env bash
# Cuts the power while the bot plays on a save file (at a random write or sync
# inside frames, inside a level-end commit, right after one) through a file
# layer that forgets, keeps in part or reorders what was not synced, and checks
# the file after every loss (tests/reliability/power_loss_test.cpp; CTest runs
# the same test with 60).
#   scripts/power-loss.sh [LOSSES]      1000 losses unless given
# Environment: BUILD_DIR (build/ unless given), SANITIZE=1 for a build with
# AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/ then),
# HEXLAND_POWER_LOSS_SEED (the seed of the moments and kinds, 1 unless given).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
losses=${1:-1000}
case "$losses" in ''|*[!0-9]*) echo "power-loss.sh: LOSSES must be a whole number" >&2; exit 2 ;; esac
export SANITIZE=${SANITIZE:-0}

source "$here/scripts/reliability-build.sh"
HEXLAND_POWER_LOSSES=$losses "$build_dir/tests/test_reliability" --gtest_filter='PowerLossTest.*'
