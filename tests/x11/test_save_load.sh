# A sprite's round trip through the real window: pixels in four colours drawn with the pencil,
# "Save as..." under a typed absolute name writes them cropped to their non-zero pixels, "New"
# clears the screen to what it was at start, and "Load" of that name shows the window as it was
# before saving, byte for byte, and leaves the file as it was.
. "$(dirname "$0")/lib.sh"

white=$(rgb6 63 63 63)
grey=$(rgb6 21 21 21)
black=0,0,0

# The pointer rests right of the palette panel, above the picture area. It is moved afresh
# each time (a move to where it already is would be no event); a shot counts once the pointer
# shows there: the top of its white wedge is the one pixel (304, 42).
park() { move 310 60 && move 303 40; }
shot_parked() {
    shot "$1" && [ "$(pixel "$1" 304 42)" = "$white" ] && [ "$(pixel "$1" 304 41)" = "$black" ] &&
        [ "$(pixel "$1" 305 42)" = "$black" ]
}
parked_shot() {
    park
    wait_until 10 shot_parked "$1" || fail "the pointer does not show at (303, 40)"
}

same_window() { parked_shot "$WORK/now.png" && [ "$(compare -metric AE "$WORK/now.png" "$1" null: 2>&1)" = 0 ]; }
# Waits until the whole window equals screenshot FILE; fails with NOTE.
wait_window() {
    wait_until 10 same_window "$1" ||
        fail "$2: the window differs from $(basename "$1") at $(compare -metric AE "$WORK/now.png" "$1" null: 2>&1) pixels"
}

pick_colour() { click $((220 + 5 * ($1 % 16) + 2)) $((5 + 5 * ($1 / 16) + 2)); }
cell_press() { click $((5 + 8 * $1 + 4)) $((15 + 8 * $2 + 4)); }

# File is the first title (text from x 3); its items hang from row 9, one every 6 rows: New 1,
# Load 2, Save as... 4. The text box that the last two open covers the empty cell at (65, 85).
file_item() {
    click 6 3
    click 8 $((9 + ($1 - 1) * 6 + 2))
}
ask_name() {
    file_item "$1"
    move 150 150
    wait_pixel_changes "$WORK/box.png" 65 85 "$black" "the text entry box"
    type_text "$2"
    key Return
}

start_x
start_muralo
wait_pixel "$WORK/start.png" 5 15 "$grey" "grid line"
parked_shot "$WORK/start.png"

# Colour 40 at cell (0, 0), 9 at (3, 1), 12 at (1, 4) and 15 at (5, 3): their bounding box is
# 6 x 5 from the picture's corner, so the saved picture loads back where it was drawn. Colour 15
# is picked last, as at start.
for dot in "40 0 0" "9 3 1" "12 1 4" "15 5 3"; do
    set -- $dot
    pick_colour "$1"
    cell_press "$2" "$3"
done
move 150 150
wait_pixels "$WORK/drawn.png" "the four picture pixels" 220 95 "$(rgb6 63 0 0)" \
    223 96 "$(rgb6 21 21 63)" 221 99 "$(rgb6 63 21 21)" 225 98 "$white"
parked_shot "$WORK/drawn.png"

name="$WORK/sprite.pic"
ask_name 4 "$name" # Save as...
wait_file "$name"
# Width, height, then the 6 x 5 pixels row by row.
want="6 5
40 0 0 0 0 0
0 0 0 9 0 0
0 0 0 0 0 0
0 0 0 0 0 15
0 12 0 0 0 0"
want=$(echo $want)
got=$(echo $(od -An -v -tu1 "$name"))
[ "$got" = "$want" ] || fail "$name holds $got, expected $want"
cp "$name" "$WORK/saved.pic"
wait_window "$WORK/drawn.png" "after saving"

file_item 1 # New
wait_window "$WORK/start.png" "after New"

ask_name 2 "$name" # Load
wait_window "$WORK/drawn.png" "after loading"
cmp -s "$name" "$WORK/saved.pic" || fail "loading changed $name"

key Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS, expected 0"
echo "PASS"
