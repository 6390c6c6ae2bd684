#!/usr/bin/env bash
# Makes the pictures of docs/toolkit.md again: the gallery example replayed on
# docs/toolkit/gallery.script in a folder of its own, its screenshots copied into docs/toolkit/.
# With --check it compares them with the committed ones instead, pixel by pixel, and fails on
# any difference. Usage: tools/make_toolkit_pictures.sh [--check] [BUILD-DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
if [ "${1:-}" = --check ]; then check=1; shift; fi
BUILD_DIR=$(cd "${1:-build}" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/muralo-gallery.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

cp "$BUILD_DIR/6X6.BLF" "$WORK/"
(cd "$WORK" && "$BUILD_DIR/gallery" --script "$OLDPWD/docs/toolkit/gallery.script")
for png in "$WORK"/*.png; do
    name=$(basename "$png")
    if [ "$check" = 1 ]; then
        differ=$(compare -metric AE "$png" "docs/toolkit/$name" null: 2>&1) || true
        [ "$differ" = 0 ] || { echo "FAIL: docs/toolkit/$name differs in $differ pixels" >&2; exit 1; }
    else
        cp "$png" docs/toolkit/
    fi
done
[ "$check" = 1 ] && echo PASS || true
