#!/usr/bin/env bash
# Installs what building (and, with --test, testing) muralo needs on Debian 12, then configures
# and builds it: the editor alone in build-run/, with --test everything in build/ and again
# under the sanitizers in build-asan/. Each folder keeps its own settings, so no build starts
# over after another. Safe to run again: it installs only what is missing, and a build with
# nothing to do says nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/apt.sh

want_tests=0
[ "${1:-}" = "--test" ] && want_tests=1

packages=(build-essential cmake libsdl2-dev libpng-dev zlib1g-dev libgif-dev)
if [ "$want_tests" = 1 ]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth x11-utils x11-apps x11-xserver-utils x11-xkb-utils xdotool imagemagick fluxbox
    lintian dpkg-dev pkg-config acl attr python3-pil)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
install_missing "${missing[@]}"

flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "$want_tests" = 1 ]; then
  dir=build
  flags+=(-DMURALO_WERROR=ON -DMURALO_TESTS=ON)
else
  dir=build-run
  flags+=(-DMURALO_TESTS=OFF)
fi
# The build's own lines on standard error, but only those of work done (a file compiled or
# linked, a data file made), with every warning and error: the make tool's notes on targets
# already up to date would fill the screen before the program's own output.
build() {
  cmake --build "$@" -j"${MURALO_JOBS:-$(nproc)}" 2>&1 |
    { grep -vE '^(\[ *[0-9]+%\] )?(Built target|Scanning dependencies of target|Consolidate compiler generated dependencies)|^g?make(\[[0-9]+\])?: (Entering|Leaving) directory' || true; } >&2
}

cmake -S . -B "$dir" "${flags[@]}" >/dev/null
if [ "$want_tests" = 1 ]; then
  build "$dir"
  # The same tests again under AddressSanitizer and UBSan, faults ending the run.
  cmake -S . -B build-asan "${flags[@]}" -DMURALO_SANITIZE=ON >/dev/null
  build build-asan

  # The browser build and its tests' browser.
  scripts/setup_web.sh --test
else
  # The editor alone: its data files come with it, the examples and benchmarks do not.
  build "$dir" --target muralo
fi
