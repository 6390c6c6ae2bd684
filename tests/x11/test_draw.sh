# Shape tools in the real window: "Line" and "Empty Box" chosen from the Tools menu, each
# dragged across the grid with the button held, cell by cell. The drag follows the preview on
# screen, and after the release the grid and the picture area hold exactly the final shapes.
. "$(dirname "$0")/lib.sh"

white=$(rgb6 63 63 63)
grey=$(rgb6 21 21 21)
black=0,0,0

# Screen pixel of the centre of grid cell (I, J): 8-pixel cells with lines, the grid at (5, 15).
cell_x() { echo $((5 + 8 * $1 + 4)); }
cell_y() { echo $((15 + 8 * $1 + 4)); }

# Tools is the second title: it starts at x = 3 + 6 * len("File\n") = 33 and hangs its items
# from row 9, one every 6 rows.
choose_tool() {
    click 36 3
    click 38 $((9 + ($1 - 1) * 6 + 2))
}

# The pointer rests right of the palette panel, above the picture area: on nothing checked.
# A tool that has not yet seen the release still holds the pointer inside the grid, so the
# pointer is moved afresh each time (a move to where it already is would be no event).
park() { move 310 60 && move 303 40; }

# Every screen pixel of screenshot FILE as "r,g,b", one a line, in row order.
screen_rgb() {
    convert "$1" -sample 320x200 -depth 8 rgb:- | od -An -v -tu1 -w3 | awk '{ print $1 "," $2 "," $3 }'
}

# Prints the first differences between screenshot FILE and the editor's screen below the menu
# bar (x 0-218, y 12-199) and its picture area (x 220-319, y 95-199) as they must be when the
# picture is black but for the pixels listed in PIXELS ("x y" picture-area screen coordinates,
# one a line, all colour 15): the 24 x 20 grid of 8-pixel cells, lines in colour 8, each cell
# painted with its picture pixel. Prints nothing when they agree.
screen_differences() {
    screen_rgb "$1" | awk -v pixels="$2" -v white="$white" -v grey="$grey" -v black="$black" '
        BEGIN {
            n = split(pixels, p, "\n")
            for (k = 1; k <= n; ++k) if (split(p[k], xy, " ") == 2) pic[xy[1] "," xy[2]] = white
        }
        {
            x = (NR - 1) % 320; y = int((NR - 1) / 320); want = ""
            if (x >= 220 && y >= 95) {
                want = ((x "," y) in pic) ? pic[x "," y] : black
            } else if (x <= 218 && y >= 12) {
                want = black
                if (x >= 5 && x <= 197 && y >= 15 && y <= 175) {
                    if ((x - 5) % 8 == 0 || (y - 15) % 8 == 0) {
                        want = grey
                    } else {
                        key = (220 + int((x - 5) / 8)) "," (95 + int((y - 15) / 8))
                        if (key in pic) want = pic[key]
                    }
                }
            }
            if (want != "" && $0 != want && ++bad <= 8) printf "(%d,%d) is %s, expected %s; ", x, y, $0, want
        }
        END { if (bad > 8) printf "%d pixels differ", bad }'
}

screen_agrees() { park && shot "$WORK/check.png" && [ -z "$(screen_differences "$WORK/check.png" "$1")" ]; }

# Waits for the screen to agree with PIXELS (the program draws on its own time); fails with NOTE.
wait_screen() {
    wait_until 10 screen_agrees "$1" ||
        fail "$2: $(screen_differences "$WORK/check.png" "$1")"
}

# Moves the held pointer to cell (I, J) and waits until picture pixel (X, Y) turns to colour
# 15: the preview has reached the cell, so the next step is a separate event.
drag_to() {
    move "$(cell_x "$1")" "$(cell_y "$2")"
    wait_pixel "$WORK/drag.png" "$3" "$4" "$white" "preview at cell ($1,$2)"
}

start_x
start_muralo
wait_pixel "$WORK/start.png" 5 15 "$grey" "grid line"

# The line from cell (2, 3) to (6, 4) by the stepper: x is the major axis, the error term
# starts at 2 and the row steps on the second of four steps.
line_pixels="222 98
223 98
224 99
225 99
226 99"

choose_tool 5 # Line
move "$(cell_x 2)" "$(cell_y 3)"
xdotool mousedown 1
wait_pixel "$WORK/mark.png" 222 98 "$white" "start mark of the line"
# The grid shows the preview magnified while the button is held (the cell's top-left pixel:
# the pointer covers its centre).
move "$(cell_x 4)" "$(cell_y 3)"
wait_pixels "$WORK/drag.png" "preview at cell (4,3), in the picture and the grid" \
    224 98 "$white" 38 40 "$white"
drag_to 5 4 225 99
drag_to 6 4 226 99
xdotool mouseup 1
# Cell (4, 3) was in the preview on the way and is black again.
wait_screen "$line_pixels" "after the line"

# The empty box from cell (10, 10) to (14, 13). Its XOR preview toggles the corner pixels twice
# (once by each edge through them) and the start mark once more, so during the drag only the
# start corner shows; each step is seen by a pixel along the top edge.
box_pixels=$(for x in 230 231 232 233 234; do echo "$x 105"; echo "$x 108"; done
    for y in 106 107; do echo "230 $y"; echo "234 $y"; done)

choose_tool 7 # Empty Box
move "$(cell_x 10)" "$(cell_y 10)"
xdotool mousedown 1
wait_pixel "$WORK/mark.png" 230 105 "$white" "start mark of the box"
drag_to 12 11 231 105
drag_to 13 12 232 105
move "$(cell_x 14)" "$(cell_y 13)"
wait_pixels "$WORK/drag.png" "box preview at cell (14,13): the far corners dark, the start corner lit" \
    233 105 "$white" 234 105 "$black" 230 108 "$black" 234 108 "$black" 230 105 "$white"
xdotool mouseup 1
wait_screen "$line_pixels
$box_pixels" "after the empty box"

key Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS, expected 0"
echo "PASS"
