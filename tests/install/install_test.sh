#!/bin/sh
# Installs the game into a fresh folder (cmake --install), checks that the
# desktop's files are where desktops look, and plays a level with the
# installed program from another folder, its data found beside it.
#   install_test.sh BUILD_DIR PREFIX
set -eu
build=$1
prefix=$2
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/hexland share/hexland/states.json share/hexland/maps \
         share/applications/org.hexland.hexland.desktop \
         share/icons/hicolor/scalable/apps/org.hexland.hexland.svg \
         share/metainfo/org.hexland.hexland.metainfo.xml; do
  [ -e "$prefix/$f" ] || { echo "install: $prefix/$f is missing" >&2; exit 1; }
done
unset HEXLAND_DATA
cd /
echo 'bot 1' | "$prefix/bin/hexland" --headless --seed 7 --script - > "$prefix/bot.jsonl"
grep -q '"done"' "$prefix/bot.jsonl" || { echo "install: the installed game did not play a level" >&2; exit 1; }
# The installed data is what it reads (not the source tree's): a broken
# installed file stops it, named.
echo '{' > "$prefix/share/hexland/tuning.json"
if echo 'frames 1' | "$prefix/bin/hexland" --headless --script - 2> "$prefix/err.txt"; then
  echo "install: the game started with a broken installed data file" >&2
  exit 1
fi
grep -q "$prefix/share/hexland/tuning.json" "$prefix/err.txt" || { cat "$prefix/err.txt" >&2; exit 1; }
echo "install: plays from $prefix"
