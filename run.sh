#!/usr/bin/env bash
# Sets up what is missing, builds, and starts the editor in a window. Extra arguments go to
# muralo (for example --scale 3 or --aspect).
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
exec build/muralo "$@"
