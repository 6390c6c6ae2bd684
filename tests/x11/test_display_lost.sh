# The display lost under a running editor: the X server ended, or the window's client killed by
# another program (xdotool windowkill, as xkill does). Xlib would end the program with status
# 1 and the picture lost; instead standard error says the display was lost, a changed picture
# is kept, and the status is 5, or 4 when the picture could not be kept. An unchanged picture
# leaves nothing.
. "$(dirname "$0")/lib.sh"

lost="muralo: the connection to the display was lost"

kill_server() {
    kill "$XVFB_PID"
    wait "$XVFB_PID" || true
    XVFB_PID=
}

start_x

STATE_HOME=$WORK/state-killed
start_muralo
paint_one_pixel
xdotool windowkill "$WIN"
wait_exit
expect_kept "window killed" "3,4" 5 "$lost"

# A state folder that cannot be made (a file stands where it would go).
STATE_HOME=$WORK/not-a-folder
echo x >"$STATE_HOME"
start_muralo
paint_one_pixel
xdotool windowkill "$WIN"
wait_exit
expect_not_kept "window killed, picture not kept" "$lost"

STATE_HOME=$WORK/state-server
start_muralo
paint_one_pixel
kill_server
wait_exit
expect_kept "server ended" "3,4" 5 "$lost"

start_x
STATE_HOME=$WORK/state-unchanged
start_muralo
wait_pixel "$WORK/start.png" 5 15 "$(rgb6 21 21 21)" "grid line"
kill_server
wait_exit
[ "$EXIT_STATUS" = 5 ] || fail "server ended, nothing to keep: exit status $EXIT_STATUS, not 5"
[ ! -e "$STATE_HOME/muralo" ] || fail "server ended, nothing to keep: $(ls -A "$STATE_HOME/muralo") kept"
[ "$(cat "$WORK/stderr.log")" = "$lost" ] ||
    fail "server ended, nothing to keep: standard error says: $(cat "$WORK/stderr.log")"
echo "PASS"
