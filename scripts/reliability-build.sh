# Sourced by kill-test.sh and soak.sh: picks the build (SANITIZE=1: the
# sanitizer build in build-sanitize/, else build/; BUILD_DIR overrides it),
# sets the environment of a headless run, and builds the game and the
# reliability tests. Sets build_dir.
if [ "${SANITIZE:-0}" = 1 ]; then
  build_dir=${BUILD_DIR:-$here/build-sanitize}
  flags=(--sanitize)
else
  build_dir=${BUILD_DIR:-$here/build}
  flags=()
fi
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
"$here/scripts/setup.sh" --build-dir "$build_dir" --no-build "${flags[@]}"
cmake --build "$build_dir" -j"${HEXLAND_JOBS:-$(nproc 2>/dev/null || echo 2)}" --target hexland test_reliability >/dev/null
