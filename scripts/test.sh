#!/usr/bin/env bash
# Sets everything up and runs every test: once in a normal build, then again in
# the browser build (build-web: its tests under node and in headless Chromium),
# then in a build with AddressSanitizer and UndefinedBehaviorSanitizer, then a
# short run of each fuzz target (libFuzzer, clang 14) in build-fuzz.
#   scripts/test.sh [--quick]    (--quick skips the sanitizer and fuzz runs)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
quick=0
[ "${1:-}" = "--quick" ] && quick=1
jobs=$(nproc 2>/dev/null || echo 2)
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

echo "== build and test"
"$here/scripts/setup.sh" --build-dir "$here/build"
"$here/scripts/format.sh" --check
ctest --test-dir "$here/build" -j"$jobs" --output-on-failure --timeout 600

echo "== the browser build: engine tests as WebAssembly under node, the game in headless Chromium"
"$here/scripts/web.sh" --build-only
ctest --test-dir "$here/build-web" -j"$jobs" --output-on-failure --timeout 600
(cd "$here/tests/web" && node --test --test-reporter=tap browser_test.mjs)

if [ "$quick" -eq 0 ]; then
  echo "== build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
  "$here/scripts/setup.sh" --build-dir "$here/build-sanitize" --sanitize
  # Leak checks stay on (the default); the OpenGL tests turn them off for
  # the driver in their own program, which an explicit setting here would undo.
  ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1} \
  UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
    ctest --test-dir "$here/build-sanitize" -j"$jobs" --output-on-failure --timeout 900

  echo "== build and run the fuzz targets briefly (scripts/fuzz.sh runs them long)"
  "$here/scripts/setup.sh" --fuzz
  ctest --test-dir "$here/build-fuzz" -j"$jobs" --output-on-failure --timeout 600
fi
echo "== all tests passed"
