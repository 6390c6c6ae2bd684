# Input through the real window: clicks land on the screen pixel under the pointer, a press
# and release sent back to back are both seen, the arrow keys and Tab arrive as the editor's key
# bytes, a held key repeats, and Ctrl+C (SIGINT) ends the program as Esc does.
. "$(dirname "$0")/lib.sh"

white=$(rgb6 63 63 63)
grey=$(rgb6 21 21 21)

# The marker of colour c outlines the square from (220 + 5 (c % 16), 5 + 5 (c / 16)), 5 pixels
# a side. Each edge is shared with a neighbour's marker, but only c's own marker shows all four
# corners and the middle of every edge, so that is what the wait looks for.
marker_pixels() {
    local c=$1 x y
    x=$((220 + 5 * (c % 16)))
    y=$((5 + 5 * (c / 16)))
    echo "$x $y $white $((x + 5)) $y $white $x $((y + 5)) $white $((x + 5)) $((y + 5)) $white"
    echo "$((x + 2)) $y $white $((x + 2)) $((y + 5)) $white $x $((y + 2)) $white $((x + 5)) $((y + 2)) $white"
}
# Waits for the marker on colour C, with PIXELS more (X Y R,G,B) in the same screenshot.
expect_marker() {
    local c=$1 file=$2
    shift 2
    wait_pixels "$file" "marker of colour $c" $(marker_pixels "$c") "$@"
}

start_x
start_muralo
wait_pixel "$WORK/start.png" 5 15 "$grey" "grid line"

# A click at the last window pixel of a panel cell still picks that cell (no off-by-one in
# the window-to-screen mapping); press and release arrive in one burst.
wmove $((2 * 264 + 1)) $((2 * 19 + 1))
xdotool mousedown 1 mouseup 1
move 100 150 # the pointer is drawn over the screen: keep it off the pixels looked at
expect_marker 40 "$WORK/click.png" 295 5 "$grey" # and colour 15's erased

# Arrow keys, with the wrap-around of the 8-bit colour: 40 -1 -16 +16 +16 = 55, then
# four times -16 = 247.
while read -r name want; do
    key "$name"
    expect_marker "$want" "$WORK/key-$name-$want.png"
done <<'EOF'
Left 39
Up 23
Down 39
Down 55
Up 39
Up 23
Up 7
Up 247
Right 248
EOF

# A click in the grid with the pencil draws the current colour (248, black as every colour
# from 248 on) into the picture: pick colour 40 first, then a back-to-back press and release
# on cell (3, 4) paints it and its picture pixel (223, 99). The pointer is moved away before
# the cell is looked at, and the cell's top-left pixel (30, 48) is one the pointer's arrow,
# drawn down and right of (32, 50), would not cover were it still there.
click 262 17
move 100 150
expect_marker 40 "$WORK/pick40.png"
move 32 50
xdotool mousedown 1 mouseup 1
move 100 150
red=$(rgb6 63 0 0)
wait_pixels "$WORK/pencil.png" "cell (3,4) painted, its picture pixel (223,99) and no other" \
    223 99 "$red" 30 48 "$red" 36 54 "$red" 224 99 0,0,0 38 48 0,0,0

# Tab takes the colour of the picture pixel under the pointer: 0 from an empty cell, then
# 40 back from the painted one.
move 60 80
key Tab
expect_marker 0 "$WORK/tab0.png"
move 32 50
key Tab
expect_marker 40 "$WORK/tab40.png"

# A held key repeats as the keyboard repeats it: from colour 15, holding Right must take the
# marker past 16. The left edges of cells 15 and 16, (295,7) and (220,12), belong to no other
# cell's marker, so both grey means at least two presses arrived.
click 297 7
move 100 150
expect_marker 15 "$WORK/back15.png"
moved_twice() {
    shot "$WORK/repeat.png"
    [ "$(pixel "$WORK/repeat.png" 295 7)" = "$grey" ] &&
        [ "$(pixel "$WORK/repeat.png" 220 12)" = "$grey" ]
}
xdotool keydown Right
wait_until 10 moved_twice || { xdotool keyup Right; fail "holding Right did not repeat"; }
xdotool keyup Right

# Ctrl+C in the terminal: the program ends as after Esc, status 0, window gone.
kill -INT "$MURALO_PID"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after SIGINT, expected 0"
expect_no_window
echo "PASS"
