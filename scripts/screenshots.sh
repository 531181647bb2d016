#!/usr/bin/env bash
# Renders the pictures of the README with the real renderer and no display:
# the main screens (main menu, a level in play, a last item on the board, the
# land choice over the map, the land changed, the card page), the contact
# sheet of every element's land at every level, the board items of every
# chain, and the first level with every element placed.
#   scripts/screenshots.sh [--build-dir DIR]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir="$here/build"
[ "${1:-}" = "--build-dir" ] && build_dir=$2
game="$build_dir/hexland"
[ -x "$game" ] || "$here/scripts/setup.sh" --build-dir "$build_dir"
cmake --build "$build_dir" -j"${HEXLAND_JOBS:-$(nproc 2>/dev/null || echo 2)}" --target hexland test_render bench_look_bench >/dev/null
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shoot() {  # NAME SCRIPT
  printf '%b' "$2" > "$work/$1.hex"
  "$game" --seed 3 --window 540x960 --data "$here/data" --save "$work/$1.db" --script "$work/$1.hex" --screenshot "$here/docs/$1.png" >/dev/null
  echo "docs/$1.png"
}

shoot menu 'frames 45\n'
shoot play 'frames 2\ntap ui:startButton\nwait 2\n'
shoot land-choice 'frames 2\ntap ui:startButton\nwait 2\ndrag slot:1 slot:2\nwait 1\ndrag slot:4 slot:5\nwait 1\ndrag slot:2 slot:5\nwait 1\ndrag slot:5 hex:18 0.6\nwait 0.5\n'
shoot confirmed 'frames 2\ntap ui:startButton\nwait 2\ndrag slot:1 slot:2\nwait 1\ndrag slot:4 slot:5\nwait 1\ndrag slot:2 slot:5\nwait 1\ndrag slot:5 hex:18 0.6\nwait 0.5\ntap ui:OnClickConfirmChangeLand\nwait 1.5\n'
shoot last-item 'frames 2\ntap ui:startButton\nwait 2\ndrag slot:1 slot:2\nwait 1\ndrag slot:4 slot:5\nwait 1\ndrag slot:2 slot:5\nwait 1.5\n'
# The card page with a card at its top level (Trees), one a level up (Water),
# an unlocked one (Farm), and coins for one price but not the others.
shoot cards 'set-int mergeTutorial_ 1\nset-int enterCardPanelTutprial_ 1\nset-int cardPanelTutorial_ 1\nset-int element_5_level_ 2\nset-int element_1_level_ 1\nset-int element_12_level_ 0\nset-int coins 400\nreload\nframes 2\ntap ui:commonPanelButtonList[2]\nwait 1\n'

# The contact sheets are drawn by the render tests into the tests' output folder.
"$build_dir/tests/test_render" --gtest_filter='LooksFrame.ContactSheet*:LooksFrame.BoardItems*' >/dev/null
for sheet in land-looks board-items; do
  cp "$build_dir/test-output/$sheet.png" "$here/docs/$sheet.png"
  echo "docs/$sheet.png"
done
HEXLAND_BENCH_PICTURE="$here/docs/every-element.png" "$build_dir/bench/bench_look_bench" \
  --benchmark_min_time=0.01 >/dev/null 2>&1
echo docs/every-element.png
