#!/usr/bin/env bash
# Sets up what is missing, builds with warnings as errors, and runs every test: unit tests,
# end-to-end sessions through the script host, and the real window under Xvfb.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh --test
cd build
ctest --output-on-failure -j"$(nproc)" "$@"
