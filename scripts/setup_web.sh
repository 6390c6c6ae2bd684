#!/usr/bin/env bash
# Installs what the browser build needs on Debian 12 (emscripten, node, npm and the page's GIF
# codec, esbuild and pako for its zlib; with --test also chromium and the tests' npm packages)
# and builds the page in build-web/ the standard CMake way.
# Safe to run again: it installs only what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/apt.sh

want_tests=0
[ "${1:-}" = "--test" ] && want_tests=1

# Commands rather than package names: node and npm may come from elsewhere than Debian, and
# Debian's npm package would then fight with them.
missing=()
need() { command -v "$1" >/dev/null 2>&1 || missing+=("$2"); }
need cmake cmake
need c++ build-essential
need emcmake emscripten
need node nodejs
# The page's zlib: Debian's pako, bundled into the page by Debian's esbuild.
need esbuild esbuild
[ -f /usr/share/nodejs/pako/lib/zlib/inflate.js ] || missing+=(node-pako)
# npm brings the page's GIF codec in (and, for the tests, Playwright).
need npm npm
if [ "$want_tests" = 1 ]; then
  [ -x /usr/lib/chromium/chromium ] || command -v chromium >/dev/null 2>&1 || missing+=(chromium)
fi
install_missing "${missing[@]}"

# The page's GIF codec, bundled at build time, exactly as locked; again only when the lock file
# changed.
gif_stamp=host/web/gif/node_modules/.installed-lock.json
if ! cmp -s host/web/gif/package-lock.json "$gif_stamp"; then
  (cd host/web/gif && npm ci --no-audit --no-fund --loglevel=error)
  cp host/web/gif/package-lock.json "$gif_stamp"
fi

# The tests' packages, exactly as locked; again only when the lock file changed.
stamp=tests/web/node_modules/.installed-lock.json
if [ "$want_tests" = 1 ] && ! cmp -s tests/web/package-lock.json "$stamp"; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
  cp tests/web/package-lock.json "$stamp"
fi

emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web -j"${MURALO_JOBS:-$(nproc)}"
