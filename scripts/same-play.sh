#!/usr/bin/env bash
# Proves that a change to the engine leaves the game's play exactly as it was:
# records what the game does for fixed seeds (the bot's store writes and saved
# progress over many levels, and the state at the end of every scenario
# script), and later compares a new run with that record.
#   scripts/same-play.sh record FILE     write the record
#   scripts/same-play.sh compare FILE    play again; exit 1 and show the first
#                                        differences if anything changed
# Environment: BUILD_DIR (build/ unless given), LEVELS (bot levels per seed, 40).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${BUILD_DIR:-$here/build}
levels=${LEVELS:-40}
game=$build_dir/hexland
mode=${1:-}
file=${2:-}
if [[ ( "$mode" != record && "$mode" != compare ) || -z "$file" ]]; then
    echo "usage: same-play.sh record|compare FILE" >&2
    exit 2
fi
[[ -x "$game" ]] || { echo "same-play.sh: no game at $game (build it first)" >&2; exit 2; }
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

trace() {
    local seed data
    for data in "$here/data" "$here/tests/data/valley"; do
        for seed in 1 2 3 7 11; do
            echo "# bot $levels, seed $seed, data ${data#"$here"/}"
            # Resident memory is the one field that is not the game's own.
            echo "bot $levels" | "$game" --headless --seed "$seed" --data "$data" --script - 2>/dev/null |
                grep -E '"bot":"(write|saved|continue|done|soft-lock)"' |
                sed -E 's/,"rssKb":[0-9]+//'
        done
    done
    local script
    for script in "$here"/tests/scenarios/*.hex; do
        echo "# scenario ${script#"$here"/}"
        { cat "$script"; printf '\ndump\n'; } |
            "$game" --headless --seed 7 --data "$here/tests/data/valley" --script - 2>/dev/null | tail -n 1 || true
    done
}

if [[ "$mode" == record ]]; then
    trace >"$file"
    echo "same-play: $(wc -l <"$file") lines recorded in $file"
else
    now=$(mktemp)
    trap 'rm -f "$now"' EXIT
    trace >"$now"
    if cmp -s "$file" "$now"; then
        echo "same-play: identical ($(wc -l <"$now") lines)"
    else
        echo "same-play: the play changed:" >&2
        diff "$file" "$now" | head -n 20 >&2
        exit 1
    fi
fi
