#!/usr/bin/env bash
# Sets up what is missing, builds, and starts the editor in a window, in the folder this was run
# from (so its pictures are saved there). Extra arguments go to muralo (for example --scale 3).
set -euo pipefail
here=$PWD
root=$(cd "$(dirname "$0")" && pwd)
(cd "$root" && scripts/setup.sh)
cd "$here"
exec "$root/build-run/muralo" "$@"
