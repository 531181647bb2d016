#!/usr/bin/env bash
# Installs what hexland needs on Debian 12 (when something is missing),
# then configures and builds it.
#   scripts/setup.sh [--build-dir DIR] [--sanitize] [--fuzz] [--no-build]
# --fuzz configures build-fuzz (unless --build-dir names another) with clang 14
# and the libFuzzer targets under fuzz/, and builds those targets.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir="$here/build"
build_dir_given=0
sanitize=OFF
fuzz=0
do_build=1
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build_dir=$2; build_dir_given=1; shift 2 ;;
    --sanitize) sanitize=ON; shift ;;
    --fuzz) fuzz=1; shift ;;
    --no-build) do_build=0; shift ;;
    *) echo "setup.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libglm-dev libstb-dev nlohmann-json3-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libgl-dev libgl1-mesa-dri libegl1 libegl-mesa0 libgles-dev
  xvfb xauth fonts-dejavu-core
  clang-14 libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "setup: these Debian packages are missing. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
fi

jobs=$(nproc 2>/dev/null || echo 2)
if [ "$fuzz" -eq 1 ]; then
  # libFuzzer comes with clang; the fuzz build holds the fuzz targets only.
  [ "$build_dir_given" -eq 1 ] || build_dir="$here/build-fuzz"
  CC=clang-14 CXX=clang++-14 cmake -S "$here" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DHEXLAND_FUZZ=ON -DHEXLAND_TESTS=OFF -DHEXLAND_BENCH=OFF >/dev/null
  [ "$do_build" -eq 1 ] || exit 0
  cmake --build "$build_dir" -j"$jobs" --target hexland_fuzzers
  exit 0
fi
[ "$do_build" -eq 1 ] || exit 0
bench=ON
[ "$sanitize" = ON ] && bench=OFF  # benchmarks are measured in the normal build only
cmake -S "$here" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DHEXLAND_SANITIZE="$sanitize" -DHEXLAND_BENCH="$bench" >/dev/null
cmake --build "$build_dir" -j"$jobs"
