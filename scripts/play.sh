#!/usr/bin/env bash
# Sets everything up, builds the game (not its tests and benchmarks) and
# starts it. Arguments go to the game (try --help).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/setup.sh" --target hexland
# With no sound card and no sound server, SDL's ALSA driver fills the terminal
# with its failures before the game goes on silent: ask for silence at once.
if [ -z "${SDL_AUDIODRIVER:-}" ]; then
  runtime=${XDG_RUNTIME_DIR:-/run/user/$(id -u)}
  if ! compgen -G "/dev/snd/pcm*" >/dev/null && [ ! -S "$runtime/pulse/native" ] &&
     [ ! -S "$runtime/pipewire-0" ] && [ -z "${PULSE_SERVER:-}" ]; then
    echo "play: no sound device found; the game plays silent"
    export SDL_AUDIODRIVER=dummy
  fi
fi
exec "$here/build/hexland" "$@"
