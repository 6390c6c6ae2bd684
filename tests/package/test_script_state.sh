# A --script run is a replay or a test: a changed picture at its end leaves nothing in the state
# folder, and a picture kept there by a window session is not offered to it, unless --recover.
# Usage: bash test_script_state.sh PATH-TO-MURALO
set -euo pipefail
MURALO=${1:?usage: test_script_state.sh PATH-TO-MURALO}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/muralo-state.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$WORK"

# One click on grid cell (1, 1) with the pencil; the script's end presses Esc.
printf 'wait 2000\nclick 17 27\nwait 2000\n' >draw.script
run() { XDG_STATE_HOME="$WORK/state" "$MURALO" --script "$@" 2>"$WORK/err"; }

run draw.script || fail "plain script run: status $?"
[ ! -e state ] || fail "a plain script run kept: $(ls -AR state)"
[ ! -s err ] || fail "a plain script run said: $(cat err)"

run draw.script --recover || fail "--recover run: status $?"
kept=(state/muralo/unsaved-*.png)
[ -f "${kept[0]}" ] || fail "--recover kept nothing"
grep -q "the unsaved picture was kept in $WORK/${kept[0]}" err || fail "--recover said: $(cat err)"

# The kept picture is offered only with --recover: Enter then answers "Yes" and loads it, so a
# screen dump shows the cell; without it Enter does nothing and the cell stays empty.
printf 'key enter\nwait 2000\ndump screen\n' >look.script
cell() { od -An -tu1 -j $((95 * 320 + 221 + 320)) -N1 screen | tr -d ' '; }
run look.script || fail "look: status $?"
[ "$(cell)" = 0 ] || fail "a plain script run was offered the kept picture"
run look.script --recover || fail "look --recover: status $?"
[ "$(cell)" = 15 ] || fail "--recover did not offer the kept picture (pixel $(cell))"
echo PASS
