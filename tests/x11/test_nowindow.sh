# A bad data file ends the program before any window opens: the display is not touched until
# the program switches to its graphics mode. A watcher on the root window records every
# top-level window created; a normal start afterwards shows that the watcher sees them.
. "$(dirname "$0")/lib.sh"

start_x
command -v xev >/dev/null 2>&1 || fail "xev is not installed (./test.sh installs it)"
stdbuf -oL xev -root -event substructure >"$WORK/xev.log" 2>&1 &
XEV_PID=$!
trap 'kill "$XEV_PID" 2>/dev/null || true; cleanup' EXIT
xev_connected() { ls -l "/proc/$XEV_PID/fd" 2>/dev/null | grep -q socket; }
wait_until 10 xev_connected || fail "the window watcher did not connect"

# An empty font file in the current directory, which is searched first.
: >"$WORK/6X6.BLF"
(cd "$WORK" && exec "$MURALO" --scale 2 >"$WORK/stdout.log" 2>"$WORK/stderr.log") &
MURALO_PID=$!
wait_exit
[ "$EXIT_STATUS" != 0 ] || fail "a bad font file ended with status 0"
grep -q '6X6.BLF' "$WORK/stderr.log" || fail "no message naming 6X6.BLF: $(cat "$WORK/stderr.log")"
if grep -q CreateNotify "$WORK/xev.log"; then
    fail "a window was created before the font was refused"
fi

rm "$WORK/6X6.BLF"
start_muralo
wait_until 10 grep -q CreateNotify "$WORK/xev.log" || fail "the watcher saw no window at all"
# As in every other window test, Esc waits for the first picture: the program is then in its
# main loop, not still setting up its window.
wait_pixel "$WORK/start.png" 5 15 "$(rgb6 21 21 21)" "grid line"
key Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after Esc"
echo "PASS"
