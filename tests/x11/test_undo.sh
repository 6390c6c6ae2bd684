# Undo and redo through the real window: a stroke drawn, Ctrl+Z gives back the very window of
# before it, Ctrl+Y the window with the stroke.
. "$(dirname "$0")/lib.sh"

white=$(rgb6 63 63 63)
red=$(rgb6 63 0 0)

# The pointer rests right of the palette panel, above the picture area; it is moved afresh
# each time, since a move to where it already is would be no event. A shot counts once the
# pointer shows there: the top of its white wedge is the one pixel (304, 42).
shot_parked() { shot "$1" && [ "$(pixel "$1" 304 42)" = "$white" ]; }
parked_shot() {
    move 310 60
    move 303 40
    wait_until 10 shot_parked "$1" || fail "the pointer does not show at (303, 40)"
}

same_as() { parked_shot "$WORK/now.png" && [ "$(compare -metric AE "$WORK/now.png" "$1" null: 2>&1)" = 0 ]; }
wait_same_as() {
    wait_until 10 same_as "$1" ||
        fail "$2: the window differs at $(compare -metric AE "$WORK/now.png" "$1" null: 2>&1) pixels"
}

start_x
start_muralo
wait_pixel "$WORK/start.png" 5 15 "$(rgb6 21 21 21)" "grid line"
# Colour 40 first: the chosen colour is no change, and stays chosen after an undo.
click 262 17
move 150 150
wait_pixel "$WORK/colour.png" 260 15 "$white" "marker of colour 40"
parked_shot "$WORK/before.png"

# One stroke of the pencil over cells (3, 4) to (5, 4), each cell painted before the pointer
# moves on (a pass of the main loop samples the pointer once).
move 32 50
xdotool mousedown 1
wait_pixel "$WORK/drawn.png" 223 99 "$red" "picture pixel of cell (3,4)"
move 40 50
wait_pixel "$WORK/drawn.png" 224 99 "$red" "picture pixel of cell (4,4)"
move 48 50
wait_pixel "$WORK/drawn.png" 225 99 "$red" "picture pixel of cell (5,4)"
xdotool mouseup 1
parked_shot "$WORK/after.png"
expect_pixel "$WORK/after.png" 48 50 "$red" "grid cell (5,4)"

key ctrl+z
wait_same_as "$WORK/before.png" "after Ctrl+Z"
key ctrl+y
wait_same_as "$WORK/after.png" "after Ctrl+Y"

key Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after Esc"
echo "PASS"
