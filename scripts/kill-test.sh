#!/usr/bin/env bash
# Kills the game with SIGKILL while the bot plays it on a store file (at
# start-up, inside frames, right at a level-end save, right at a reload),
# restarts it on the same file after every kill and checks the file and the
# restart (tests/reliability/kill_test.cpp; CTest runs the same test with 20).
#   scripts/kill-test.sh [KILLS]        1000 kills unless given
# Environment: BUILD_DIR (build/ unless given), SANITIZE=1 for a build with
# AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/ then),
# HEXLAND_KILL_SEED (the seed of the kill moments, 1 unless given).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
kills=${1:-1000}
case "$kills" in ''|*[!0-9]*) echo "kill-test.sh: KILLS must be a whole number" >&2; exit 2 ;; esac
export SANITIZE=${SANITIZE:-0}

source "$here/scripts/reliability-build.sh"
HEXLAND_KILLS=$kills "$build_dir/tests/test_reliability" --gtest_filter='KillTest.*'
