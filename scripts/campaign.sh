#!/usr/bin/env bash
# The balance report of the shipped campaign: the bot plays every level from a
# fresh save, buying upgrades as a player who plays on would, and prints a
# table per level (state, area size, elements, game seconds, stars, coins
# earned and held, what was unlocked and bought) and a table per element
# (first seen, unlocked, upgrades bought), then a summary.
#   scripts/campaign.sh [--build-dir DIR] [--seed N]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir="$here/build"
seed=7
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build_dir=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    *) echo "campaign.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  "$here/scripts/setup.sh" --build-dir "$build_dir"
fi
cmake --build "$build_dir" -j"$(nproc 2>/dev/null || echo 2)" --target hexland >/dev/null
export SDL_AUDIODRIVER=dummy
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo campaign | "$build_dir/hexland" --headless --seed "$seed" --data "$here/data" \
  --save "$work/save.db" --script - 2> "$work/log" || { cat "$work/log" >&2; exit 1; }
