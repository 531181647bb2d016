#!/usr/bin/env bash
# Installs what hexland needs on Debian 12 (when something is missing),
# then configures and builds it.
#   scripts/setup.sh [--build-dir DIR] [--sanitize] [--fuzz] [--no-build] [--target T]
# --target builds that target only (scripts/play.sh: the game, not its tests).
# --no-build configures the build folder and stops before building.
# --fuzz configures build-fuzz (unless --build-dir names another) with clang 14
# and the libFuzzer targets under fuzz/, and builds those targets.
# HEXLAND_JOBS sets the number of parallel build jobs (all cores unless set).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir="$here/build"
build_dir_given=0
sanitize=OFF
fuzz=0
do_build=1
target=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build_dir=$2; build_dir_given=1; shift 2 ;;
    --sanitize) sanitize=ON; shift ;;
    --fuzz) fuzz=1; shift ;;
    --no-build) do_build=0; shift ;;
    --target) target=(--target "$2"); shift 2 ;;
    *) echo "setup.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libglm-dev libstb-dev nlohmann-json3-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libgl-dev libgl1-mesa-dri libegl1 libegl-mesa0 libgles-dev
  xvfb xauth openbox fonts-dejavu-core
  clang-14 libclang-rt-14-dev clang-format-14
  locales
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

# The number tests write coins under a German and an English locale.
for l in de_DE en_US; do
  if ! locale -a 2>/dev/null | grep -qix "$l.utf-\?8"; then
    if [ "$(id -u)" -eq 0 ]; then
      echo "setup: adding the locale $l.UTF-8"
      localedef -i "$l" -f UTF-8 "$l.UTF-8"
    else
      echo "setup: the locale $l.UTF-8 is missing (the number tests skip it); add it with:" >&2
      echo "  sudo localedef -i $l -f UTF-8 $l.UTF-8" >&2
    fi
  fi
done

jobs=${HEXLAND_JOBS:-$(nproc 2>/dev/null || echo 2)}
if [ "$fuzz" -eq 1 ]; then
  # libFuzzer comes with clang; the fuzz build holds the fuzz targets only.
  [ "$build_dir_given" -eq 1 ] || build_dir="$here/build-fuzz"
  CC=clang-14 CXX=clang++-14 cmake -S "$here" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DHEXLAND_FUZZ=ON -DHEXLAND_TESTS=OFF -DHEXLAND_BENCH=OFF -DHEXLAND_WERROR=ON >/dev/null
  [ "$do_build" -eq 1 ] || exit 0
  cmake --build "$build_dir" -j"$jobs" --target hexland_fuzzers
  exit 0
fi
bench=ON
[ "$sanitize" = ON ] && bench=OFF  # benchmarks are measured in the normal build only
cmake -S "$here" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DHEXLAND_SANITIZE="$sanitize" -DHEXLAND_BENCH="$bench" -DHEXLAND_WERROR=ON >/dev/null
[ "$do_build" -eq 1 ] || exit 0
cmake --build "$build_dir" -j"$jobs" "${target[@]}"
