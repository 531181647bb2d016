#!/usr/bin/env bash
# The bot plays LEVELS levels in a row from a fresh store file, through the
# tutorials and on across states, in the build with AddressSanitizer and
# UndefinedBehaviorSanitizer; it prints the resident memory every 50 levels and
# fails on a soft-lock, a sanitizer report or memory growth beyond a small
# bound (tests/reliability/soak_test.cpp; CTest runs the same test with 20).
#   scripts/soak.sh [LEVELS]            1000 levels unless given
# Environment: BUILD_DIR (build-sanitize/ unless given), SANITIZE=0 for the
# normal build (build/ then).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
levels=${1:-1000}
case "$levels" in ''|*[!0-9]*) echo "soak.sh: LEVELS must be a whole number" >&2; exit 2 ;; esac
export SANITIZE=${SANITIZE:-1}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

source "$here/scripts/reliability-build.sh"
HEXLAND_SOAK_LEVELS=$levels "$build_dir/tests/test_reliability" --gtest_filter='SoakTest.*'
