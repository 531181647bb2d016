#!/usr/bin/env bash
# Builds the game for web browsers (WebAssembly) into build-web/ and serves it.
#   scripts/web.sh [--build-only] [--address ADDR] [--port PORT]
# On a fresh Debian 12 machine it first installs what the build needs:
# emscripten, the source of Debian's SDL2 (built once for the browser into
# build-web-deps/, through an apt configuration of its own so the machine's
# package sources stay as they are), Chromium and the npm packages of the
# browser tests. Serving is on 127.0.0.1 unless --address names another of this
# machine's addresses (for example its address on the local network, to play
# on a phone there).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_only=0
address=127.0.0.1
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) build_only=1; shift ;;
    --address) address=$2; shift 2 ;;
    --port) port=$2; shift 2 ;;
    *) echo "web.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
build="$here/build-web"
deps="$here/build-web-deps"
jobs=${HEXLAND_JOBS:-$(nproc 2>/dev/null || echo 2)}
# Debian's emcc looks for its JavaScript modules here with the machine's Node.
export NODE_PATH=/usr/share/nodejs

packages=(emscripten dpkg-dev cmake chromium fonts-dejavu-core libglm-dev libstb-dev nlohmann-json3-dev
          mesa-common-dev npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Node from another source than Debian's brings npm along.
if [ ${#missing[@]} -gt 0 ] && command -v npm >/dev/null; then
  missing=("${missing[@]/npm}")
  read -r -a missing <<<"${missing[*]}"
fi
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "web.sh: these Debian packages are missing: sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "web: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# SDL2 for the browser, from Debian's own source package.
sdl="$deps/sdl2"
if [ ! -f "$sdl/lib/libSDL2.a" ]; then
  apt_dir="$deps/apt"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts"
  # The source line points at the same mirror as the machine's bookworm packages.
  mirror=$(awk '/^URIs:/ {u=$2} /^Suites:/ && / bookworm( |$)/ {print u; exit}' \
             /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
  if [ -z "$mirror" ]; then
    mirror=$(awk '$1 == "deb" && $3 == "bookworm" {print $2; exit}' /etc/apt/sources.list 2>/dev/null || true)
  fi
  [ -n "$mirror" ] || { echo "web.sh: no Debian bookworm mirror found in the apt sources" >&2; exit 1; }
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror bookworm main" \
    >"$apt_dir/sources.list"
  apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
            -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache")
  [ "$(id -u)" -eq 0 ] && apt_opts+=(-o APT::Sandbox::User=root)
  echo "web: fetching the source of SDL2"
  apt-get "${apt_opts[@]}" update -qq
  rm -rf "$deps/src"
  mkdir -p "$deps/src"
  (cd "$deps/src" && apt-get "${apt_opts[@]}" source -qq libsdl2 >/dev/null)
  src=$(find "$deps/src" -maxdepth 1 -type d -name 'libsdl2-*' | head -n 1)
  echo "web: building SDL2 for the browser (a few minutes, once)"
  emcmake cmake -S "$src" -B "$deps/sdl2-build" -DCMAKE_BUILD_TYPE=Release -DSDL_SHARED=OFF \
    -DSDL_STATIC=ON -DSDL_TEST=OFF -DCMAKE_INSTALL_PREFIX="$sdl" >/dev/null
  cmake --build "$deps/sdl2-build" -j"$jobs" >/dev/null
  cmake --install "$deps/sdl2-build" >/dev/null
fi

# The browser tests drive Chromium through puppeteer-core.
if [ ! -d "$here/tests/web/node_modules/puppeteer-core" ] && [ -f "$here/tests/web/package.json" ]; then
  echo "web: installing the browser tests' npm packages"
  (cd "$here/tests/web" && npm install --no-audit --no-fund --loglevel=error >/dev/null)
fi

echo "web: building the page into build-web/"
emcmake cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DHEXLAND_WEB_SDL2="$sdl" >/dev/null
cmake --build "$build" -j"$jobs"

[ "$build_only" -eq 1 ] && exit 0
echo "web: open http://$address:$port/hexland.html (Ctrl+C stops the server)"
exec python3 -m http.server "$port" --bind "$address" --directory "$build"
