# A press that the program answers only after a while (it works first without calling the
# driver, then reads the buttons once more): the answer shows while the button is held, with
# no other input to wake the window host, and so does the answer to the release. The program
# draws a box at the screen's top-left corner while the button is down and clears it after.
. "$(dirname "$0")/lib.sh"

PROGRAM=$BUILD_DIR/slow_answer
[ -x "$PROGRAM" ] || fail "no $PROGRAM (build the slow_answer target)"
red=$(rgb6 63 0 0)

start_x
(cd "$WORK" && exec "$PROGRAM" >"$WORK/stdout.log" 2>"$WORK/stderr.log") &
MURALO_PID=$!
wait_until 20 find_window slow_answer || fail "no window titled slow_answer appeared"
xdotool windowfocus --sync "$WIN" 2>/dev/null || xdotool windowfocus "$WIN"
# The default scale on a 1024 x 768 desktop is 3: the box is window pixels 0-149.
for n in 1 2 3; do
    wmove $((400 + 40 * n)) 300
    xdotool mousedown 1
    wait_wpixels "$WORK/held-$n.png" "press $n answered" 60 60 "$red"
    xdotool mouseup 1
    wait_wpixels "$WORK/released-$n.png" "release $n answered" 60 60 "0,0,0"
done
key Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after Esc"
[ ! -s "$WORK/stderr.log" ] || fail "the program complained: $(cat "$WORK/stderr.log")"
echo "PASS"
