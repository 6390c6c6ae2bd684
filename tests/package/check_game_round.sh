# The example game's scripted round: examples/game/tests/round.script played by GAME on the
# script host in a folder of its own. The round must end with the score it always ends with and
# the GAME OVER screen of examples/game/tests/final.png, pixel for pixel.
# Usage: bash check_game_round.sh GAME SOURCE-DIR
set -euo pipefail
GAME=${1:?usage: check_game_round.sh GAME SOURCE-DIR}
SOURCE_DIR=${2:?usage: check_game_round.sh GAME SOURCE-DIR}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/muralo-game.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

round=$SOURCE_DIR/examples/game/tests
(cd "$WORK" && "$GAME" --script "$round/round.script" >"$WORK/stdout" 2>"$WORK/stderr") ||
    fail "the game ended with status $?: $(cat "$WORK/stderr")"
[ "$(cat "$WORK/stdout")" = "muralo-game: score 210, wave 1" ] ||
    fail "the round ended with '$(cat "$WORK/stdout")'"
[ -f "$WORK/final.png" ] || fail "the round kept no final screen"
differ=$(compare -metric AE "$WORK/final.png" "$round/final.png" null: 2>&1) || true
[ "$differ" = 0 ] || fail "the final screen differs from final.png in $differ pixels"
echo PASS
