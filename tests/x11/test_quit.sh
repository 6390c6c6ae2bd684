# SIGINT, SIGTERM and SIGHUP (the terminal closed) while the editor cannot take Esc: with the
# button held on a grid cell the main loop only waits for the pointer to leave the cell, so the
# Esc each signal sends stays unread; the program must still end, with status 0, and take its
# window away. A second signal ends it at once, by that signal. Closing the window is the same
# request.
. "$(dirname "$0")/lib.sh"

start_x

# Starts the editor and holds the pencil's press on a grid cell.
start_holding() {
    start_muralo
    wait_pixel "$WORK/start.png" 5 15 "$(rgb6 21 21 21)" "grid line"
    # The pencil paints the cell on the press: once it shows, the loop is waiting for the drag.
    click 262 17
    move 32 50
    xdotool mousedown 1
    wait_pixel "$WORK/held.png" 223 99 "$(rgb6 63 0 0)" "picture pixel painted by the held press"
}

for sig in INT TERM HUP; do
    start_holding
    kill -"$sig" "$MURALO_PID"
    wait_exit
    [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after SIG$sig with a button held"
    expect_no_window
    xdotool mouseup 1
done

# Two different signals, so neither can merge with the other: whichever comes second ends the
# program at once, by that signal, before the Esc of the first could.
start_holding
kill -TERM "$MURALO_PID"
kill -HUP "$MURALO_PID"
wait_exit
case "$EXIT_STATUS" in
    $((128 + 1)) | $((128 + 15))) ;;
    *) fail "exit status $EXIT_STATUS after a second signal" ;;
esac
xdotool mouseup 1

# The window closed by the window manager takes the same way out, also where SDL is told not
# to turn the last window's close into a request to quit, and also with the press held.
start_wm
for quit_hint in 1 0; do
    SDL_QUIT_ON_LAST_WINDOW_CLOSE=$quit_hint start_holding
    key alt+F4
    wait_exit
    [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after closing the window (hint $quit_hint)"
    expect_no_window
    xdotool mouseup 1
done
echo "PASS"
