# Ctrl+C while the editor cannot take Esc: with the button held on a grid cell the main loop
# only waits for the pointer to leave the cell, so the Esc that Ctrl+C sends stays unread; the
# program must still end, with status 0, and take its window away.
. "$(dirname "$0")/lib.sh"

start_x
start_muralo
wait_pixel "$WORK/start.png" 5 15 "$(rgb6 21 21 21)" "grid line"

# The pencil paints the cell on the press: once it shows, the loop is waiting for the drag.
click 262 17
move 32 50
xdotool mousedown 1
wait_pixel "$WORK/held.png" 223 99 "$(rgb6 63 0 0)" "picture pixel painted by the held press"

kill -INT "$MURALO_PID"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after SIGINT with a button held"
expect_no_window
xdotool mouseup 1
echo "PASS"
