#!/usr/bin/env bash
# Installs what the browser build needs on Debian 12 (emscripten, node, esbuild and pako; with
# --test also chromium and the tests' npm packages) and builds the page in build-web/ the standard
# CMake way.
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
if [ "$want_tests" = 1 ]; then
  need npm npm
  [ -x /usr/lib/chromium/chromium ] || command -v chromium >/dev/null 2>&1 || missing+=(chromium)
fi
install_missing "${missing[@]}"

# The tests' packages, exactly as locked; again only when the lock file changed.
stamp=tests/web/node_modules/.installed-lock.json
if [ "$want_tests" = 1 ] && ! cmp -s tests/web/package-lock.json "$stamp"; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
  cp tests/web/package-lock.json "$stamp"
fi

emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-web -j"$(nproc)"
