# The command line on its own: --help and --version print and end with status 0 without
# opening a window (there is no display here), and an option missing its value, or a second
# picture, says so.
# Usage: bash test_command_line.sh PATH-TO-MURALO
set -euo pipefail
MURALO=${1:?usage: test_command_line.sh PATH-TO-MURALO}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/muralo-cli.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs muralo with ARGS and no display; sets OUT, ERR and STATUS.
run() {
    STATUS=0
    OUT=$(env -u DISPLAY -u WAYLAND_DISPLAY "$MURALO" "$@" 2>"$WORK/err") || STATUS=$?
    ERR=$(cat "$WORK/err")
}

run --help
[ "$STATUS" = 0 ] || fail "--help: status $STATUS"
case "$OUT" in "usage: muralo "*"--version"*) ;; *) fail "--help printed: $OUT" ;; esac
[ -z "$ERR" ] || fail "--help wrote to stderr: $ERR"
# Every option and every key beyond the original program's.
for word in PICTURE --scale --aspect --fullscreen --classic --script --record --replay --speed \
    --help --version \
    Ctrl+S Ctrl+O Ctrl+Z Ctrl+Y Alt+Enter; do
    [[ "$OUT" == *"$word"* ]] || fail "--help does not mention $word"
done

run --version
[ "$STATUS" = 0 ] || fail "--version: status $STATUS"
[[ "$OUT" =~ ^muralo\ [0-9]+\.[0-9]+ ]] || fail "--version printed: $OUT"

while IFS='|' read -r args message; do
    # shellcheck disable=SC2086
    run $args
    [ "$STATUS" = 2 ] || fail "$args: status $STATUS, expected 2"
    [ "$ERR" = "$message" ] || fail "$args: said '$ERR', expected '$message'"
done <<'CASES'
--scale|muralo: --scale needs a number
--script|muralo: --script needs a file name
--aspect --scale|muralo: --scale needs a number
a.pic b.pic|muralo: one picture at a time: 'a.pic' and 'b.pic'
--classic a.pic|muralo: --classic opens no picture at start (choose File > Load)
--speed 2|muralo: --speed is for --replay
--replay a.rec --speed 0|muralo: --speed wants a number from 0.1 to 100
--replay a.rec --script b|muralo: --replay and --script are two ways to run: one at a time
CASES
run --frobnicate
[ "$STATUS" = 2 ] || fail "unknown option: status $STATUS"
case "$ERR" in "muralo: unknown option '--frobnicate'"*) ;; *) fail "unknown option said: $ERR" ;; esac
echo PASS
