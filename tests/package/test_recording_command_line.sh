# Recordings from the command line: a recording says how its program ran (--classic, the picture
# opened at start, by its full path) and its replay runs so whatever the command line says, from
# any folder; a replay takes no picture of its own, and --replay wants a recording.
# Usage: bash test_recording_command_line.sh PATH-TO-MURALO
set -euo pipefail
MURALO=${1:?usage: test_recording_command_line.sh PATH-TO-MURALO}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/muralo-rec-cli.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
mkdir "$WORK/session" "$WORK/elsewhere"
# Two pixels of colour 40 and 9, and a script that draws one more and looks at the screen.
printf '\002\001\050\011' >"$WORK/session/two.pic"
printf 'click 267 7\nclick 40 40\nsnapshot\n' >"$WORK/session/draw.script"

# Records the script in the session folder with ARGS; the recording is $WORK/NAME.rec.
record() {
    local name=$1
    shift
    (cd "$WORK/session" && env -u DISPLAY "$MURALO" --script draw.script --record "$WORK/$name.rec" "$@") ||
        fail "recording $name: status $?"
}
# Replays $WORK/NAME.rec from another folder with ARGS: status 0, every screen as recorded.
replays() {
    local name=$1
    shift
    (cd "$WORK/elsewhere" && env -u DISPLAY "$MURALO" --script "$WORK/$name.rec" "$@" 2>"$WORK/err") ||
        fail "the replay of $name: status $? ($(cat "$WORK/err"))"
}

record plain
grep -qx 'recording 1' "$WORK/plain.rec" || fail "a plain session's header: $(sed -n 2p "$WORK/plain.rec")"
grep -q '^expect-screen ' "$WORK/plain.rec" || fail "no screen in the recording"
replays plain
# The classic editor's menu bar differs: a replay run as the other differs from the first screen.
record classic --classic
grep -qx 'recording 1 classic' "$WORK/classic.rec" || fail "the classic header: $(sed -n 2p "$WORK/classic.rec")"
replays classic
record opened two.pic
grep -qx "recording 1 open $WORK/session/two.pic" "$WORK/opened.rec" ||
    fail "the header of a session that opened a picture: $(sed -n 2p "$WORK/opened.rec")"
replays opened
replays plain --classic

STATUS=0
(cd "$WORK/elsewhere" && env -u DISPLAY "$MURALO" --script "$WORK/opened.rec" other.pic 2>"$WORK/err") || STATUS=$?
[ "$STATUS" = 2 ] || fail "a replay with a picture of its own: status $STATUS"
grep -qx 'muralo: a replay opens what its session opened: no PICTURE' "$WORK/err" || fail "said: $(cat "$WORK/err")"
STATUS=0
env -u DISPLAY "$MURALO" --replay "$WORK/session/draw.script" 2>"$WORK/err" || STATUS=$?
[ "$STATUS" = 2 ] || fail "--replay of a script: status $STATUS"
grep -qx "muralo: $WORK/session/draw.script is a script, not a recording: --script plays it" "$WORK/err" ||
    fail "--replay of a script said: $(cat "$WORK/err")"
echo PASS
