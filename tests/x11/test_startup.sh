# The editor in a real window: its first screen (grid, palette panel in the display's standard
# colours, marker on colour 15), an arrow key moving the marker, and Esc ending the program
# with status 0 and taking the window away.
. "$(dirname "$0")/lib.sh"

start_x
start_muralo
move 100 150 # park the pointer over the grid, away from every pixel looked at below

[ "$(window_size)" = "640 400" ] || fail "window is $(window_size), expected 640 400 at scale 2"
# The first frame shown may be one the program has not finished drawing: wait for the grid's
# last corner and the marker, drawn after it, before looking at the rest.
white="$(rgb6 63 63 63)"
wait_pixels "$WORK/start.png" "grid line in colour 8, grid and marker drawn" \
    5 15 "$(rgb6 21 21 21)" 197 175 "$(rgb6 21 21 21)" 295 5 "$white" 300 10 "$white"
expect_pixel "$WORK/start.png" 6 16 "0,0,0" "inside grid cell (0,0): the empty picture"

# Panel cells with their standard mode-19 colours (6-bit): the 16 display colours, greys,
# and hue runs of different levels. Cell c's interior starts at (221 + 5 (c % 16), 6 + 5 (c / 16)).
while read -r c r g b; do
    expect_pixel "$WORK/start.png" $((222 + 5 * (c % 16))) $((7 + 5 * (c / 16))) \
        "$(rgb6 "$r" "$g" "$b")" "palette cell $c"
done <<'EOF'
0 0 0 0
1 0 0 42
3 0 42 42
6 42 21 0
9 21 21 63
14 63 63 21
15 63 63 63
17 5 5 5
31 63 63 63
40 63 0 0
100 45 63 63
131 24 14 28
247 11 12 16
250 0 0 0
EOF

# The marker outlines cell 15, (295,5)-(300,10), in white; the next cell's frame is grid grey.
for p in "295 5" "300 5" "295 10" "300 10" "297 5" "295 8"; do
    expect_pixel "$WORK/start.png" $p "$white" "marker on colour 15"
done
expect_pixel "$WORK/start.png" 220 10 "$(rgb6 21 21 21)" "frame of cell 16 before the move"

key Right
wait_pixels "$WORK/right.png" "marker moved to colour 16, the old one erased in colour 8" \
    220 10 "$white" 225 10 "$white" 220 15 "$white" 225 15 "$white" \
    295 5 "$(rgb6 21 21 21)"

key Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after Esc, expected 0"
expect_no_window
echo "PASS"
