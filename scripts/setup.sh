#!/usr/bin/env bash
# Installs what building (and, with --test, testing) muralo needs on Debian 12, then configures
# and builds it in build/. Safe to run again: it installs only what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/apt.sh

want_tests=0
[ "${1:-}" = "--test" ] && want_tests=1

packages=(build-essential cmake libsdl2-dev libpng-dev)
if [ "$want_tests" = 1 ]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth x11-utils x11-apps xdotool imagemagick fluxbox
    lintian dpkg-dev pkg-config)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
install_missing "${missing[@]}"

flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "$want_tests" = 1 ]; then
  flags+=(-DMURALO_WERROR=ON -DMURALO_TESTS=ON)
else
  flags+=(-DMURALO_TESTS=OFF)
fi
cmake -S . -B build "${flags[@]}" >/dev/null
cmake --build build -j"$(nproc)"

# The browser build and its tests' browser.
if [ "$want_tests" = 1 ]; then
  scripts/setup_web.sh --test
fi
