#!/usr/bin/env bash
# Makes the README's pictures of the editor at work: replays docs/screens/*.script through the
# script host (no window, virtual time) and keeps each screenshot they take, and each GIF and
# sheet they save, in docs/screens/, enlarged where ImageMagick is installed. Builds the editor first if it is missing.
# Usage: tools/make_screens.sh [BUILD-DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-run}
[ -x "$build/muralo" ] || "$root/scripts/setup.sh"
build=$(cd "$build" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/muralo-screens.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$build/6X6.BLF" "$build/MURALO.MNU" "$work/"
for script in "$root"/docs/screens/*.script; do
    (cd "$work" && "$build/muralo" --script "$script")
done
# The frames a script saves (its GIFs and sheets) are sprites a few pixels across: made larger.
shopt -s nullglob
for shot in "$work"/*.png "$work"/*.gif; do
    name=$(basename "$shot")
    size=200%
    case "$name" in *.gif | *-sheet.png) size=1000% ;; esac
    if command -v convert >/dev/null 2>&1; then
        convert "$shot" -scale "$size" "$root/docs/screens/$name"
    else
        cp "$shot" "$root/docs/screens/$name"
    fi
    echo "docs/screens/$name"
done
