# A value box is dialled by moving the mouse, and the mouse's motion counts as a mouse driver's
# does at the edge of the screen: on and on. "Grid Colour" is opened, the pointer moved right
# until it meets the window's right edge, and then 200 window pixels further: the number must
# still change. Esc closes the box and the pointer shows again over the window.
. "$(dirname "$0")/lib.sh"

# The number in its well: screen x 148-171, y 98-103 at --scale 2, for a title of 11 letters.
number() { shot "$WORK/dial.png" && convert "$WORK/dial.png" -crop 48x12+296+196 +repage \
    -depth 8 rgb:- | od -An -v -tx1 | tr -d ' \n' | md5sum | cut -c1-16; }
# N moves of 10 window pixels to the right, as a mouse reports them: relative motion.
right() { local i; for ((i = 0; i < $1; i++)); do xdotool mousemove_relative 10 0 sleep 0.01; done; }
pointer_x() { xdotool getmouselocation | sed 's/^x:\([0-9]*\).*/\1/'; }

start_x
start_muralo
wait_pixel "$WORK/start.png" 5 15 "$(rgb6 21 21 21)" "grid line"
eval "$(xdotool getwindowgeometry --shell "$WIN")"
before=$(number)
click 114 3  # Grid
click 116 17 # Grid Colour
box_open() { [ "$(number)" != "$before" ]; }
wait_until 10 box_open || fail "the Grid Colour box did not open"

# 50 moves of 10 from window x = 232 run past the edge at 639; the number settles once they are taken.
right 50
at_right() { [ "$(pointer_x)" -ge $((X + WIDTH - 1)) ]; }
wait_until 10 at_right || fail "the pointer never reached the right edge: x $(pointer_x), window $X + $WIDTH"
at_edge=$(number)
sleep 0.3
[ "$(number)" = "$at_edge" ] || at_edge=$(number)
right 20
changed() { [ "$(number)" != "$at_edge" ]; }
wait_until 10 changed || fail "200 pixels of motion past the window's edge did not change the number"

key Escape
box_closed() { [ "$(number)" = "$before" ]; }
wait_until 10 box_closed || fail "the box did not close on Esc"
key Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after Esc"
echo "PASS"
