# Drop-down menus in the real window, over a drawn picture: a press on a title opens its box
# as the menu file lays it out; a press on another title swaps the menus; a press on the open
# menu's title leaves it open; a press on an item, on an empty place or in the grid closes it,
# and the window is then back as it was (with the grid press applied).
. "$(dirname "$0")/lib.sh"

white=$(rgb6 63 63 63)
grey=$(rgb6 21 21 21)
light=$(rgb6 45 45 45)   # colour 28: the frame's left column and top row
dark=$(rgb6 8 8 8)       # colour 18: its right column and bottom row
face=$(rgb6 20 20 20)    # colour 22
text=$(rgb6 63 39 31)    # colour 65, the menu texts

# The menu file as the program reads it: a count of menus, then each menu's title, its count
# of items and the items. Title n's text starts at x = 3 + 6 * (the lengths of the titles
# before it, newline included); its box hangs from row 6 at that column.
titles=()
items=()
read_menu_file() {
    local lines n k pos=1 x=3
    mapfile -t lines < <(tr -d '\r' <"$BUILD_DIR/MURALO.MNU")
    for ((n = 0; n < lines[0]; ++n)); do
        titles[n]=${lines[pos]}
        title_x[n]=$x
        x=$((x + 6 * (${#titles[n]} + 1)))
        items[n]=
        for ((k = 1; k <= lines[pos + 1]; ++k)); do
            items[n]+="${lines[pos + 1 + k]}"$'\n'
        done
        pos=$((pos + 2 + lines[pos + 1]))
    done
}

# Every screen pixel of screenshot FILE as "r,g,b", one a line, in row order.
screen_rgb() {
    convert "$1" -sample 320x200 -depth 8 rgb:- | od -An -v -tu1 -w3 | awk '{ print $1 "," $2 "," $3 }'
}

# Prints what is wrong with screenshot SHOT showing menu N open over the screen of screenshot
# BASE: outside the box every pixel as in BASE; in it the frame, the face and each item's text
# in its own row band, no text pixel beyond an item's characters and at least one in each
# character cell that is not a space. Prints nothing when all is right.
menu_problems() {
    local shot=$1 base=$2 n=$3
    paste -d ' ' <(screen_rgb "$shot") <(screen_rgb "$base") |
        awk -v x1="${title_x[n]}" -v list="${items[n]}" -v light="$light" -v dark="$dark" \
            -v face="$face" -v text="$text" '
        function report(msg) { if (++bad <= 8) printf "%s; ", msg }
        BEGIN {
            k = split(list, item, "\n") - 1
            for (i = 1; i <= k; ++i) if (length(item[i]) > longest) longest = length(item[i])
            x2 = x1 + 6 * longest + 5; y1 = 6; y2 = y1 + 6 * k + 5
        }
        {
            x = (NR - 1) % 320; y = int((NR - 1) / 320); got = $1
            if (x < x1 || x > x2 || y < y1 || y > y2) {
                if (got != $2) report("(" x "," y ") outside the box is " got ", was " $2)
                next
            }
            want = ""
            if (x == x2 || y == y2) want = dark
            else if (x == x1 || y == y1) want = light
            if (want != "") {
                if (got != want) report("frame (" x "," y ") is " got ", expected " want)
                next
            }
            if (got == face) next
            i = int((y - y1 - 3) / 6) + 1; c = int((x - x1 - 3) / 6)
            if (got != text || y < y1 + 3 || i > k || x < x1 + 3 || c >= length(item[i]))
                report("(" x "," y ") in the box is " got)
            else
                seen[i, c] = 1
        }
        END {
            for (i = 1; i <= k; ++i)
                for (c = 0; c < length(item[i]); ++c)
                    if (substr(item[i], c + 1, 1) != " " && !((i, c) in seen))
                        report("no text in character " c " of item " i " (" item[i] ")")
            if (bad > 8) printf "%d problems", bad
        }'
}

# Prints the screen pixels where screenshots A and B differ, "x y" a line, leaving out the
# palette panel when PANEL is "nopanel".
screen_changes() {
    paste -d ' ' <(screen_rgb "$1") <(screen_rgb "$2") | awk -v panel="${3:-}" '
        $1 != $2 {
            x = (NR - 1) % 320; y = int((NR - 1) / 320)
            if (panel != "nopanel" || x < 220 || x > 300 || y < 5 || y > 85) print x, y
        }'
}

# The pointer rests right of the palette panel, above the picture area, away from every box;
# it is moved afresh each time, since a move to where it already is would be no event. A shot
# counts once the pointer shows there: the top of its white wedge is the one pixel (304, 42).
park() { move 310 60 && move 303 40; }
shot_parked() {
    shot "$1" && [ "$(pixel "$1" 304 42)" = "$white" ] && [ "$(pixel "$1" 304 41)" = 0,0,0 ] &&
        [ "$(pixel "$1" 305 42)" = 0,0,0 ]
}
parked_shot() {
    park
    wait_until 10 shot_parked "$1" || fail "the pointer does not show at (303, 40)"
}

menu_shown() { parked_shot "$WORK/open.png" && [ -z "$(menu_problems "$WORK/open.png" "$WORK/base.png" "$1")" ]; }
wait_menu() {
    wait_until 10 menu_shown "$1" ||
        fail "menu ${titles[$1]}: $(menu_problems "$WORK/open.png" "$WORK/base.png" "$1")"
}

# Waits until the screen differs from BASE at exactly the pixels listed in WANT ("x y" a line,
# empty for none), leaving out the panel when PANEL is "nopanel".
changes_are() { parked_shot "$WORK/now.png" && [ "$(screen_changes "$WORK/now.png" "$WORK/base.png" "${2:-}")" = "$1" ]; }
wait_changes() {
    wait_until 10 changes_are "$1" "${3:-}" ||
        fail "$2: the screen changed at $(screen_changes "$WORK/now.png" "$WORK/base.png" "${3:-}" | head -8 | tr '\n' ';')"
}

title_press() { click $((title_x[$1] + 3)) 3; }
# A press on item K of the open menu N, on its text's second column.
item_press() { click $((title_x[$1] + 4)) $((6 + 3 + 6 * ($2 - 1) + 2)); }
cell_press() { click $((5 + 8 * $1 + 4)) $((15 + 8 * $2 + 4)); }

read_menu_file
[ "${titles[0]}" = File ] && [ "${titles[1]}" = Tools ] || fail "unexpected menu file: ${titles[*]}"

start_x
start_muralo
wait_pixel "$WORK/start.png" 5 15 "$grey" "grid line"

# Pencil dots that the File box covers, one that it covers in part (cell (9, 3), x 78-84, the
# box ending at x 80) and one that the Tools box covers.
for cell in "0 0" "3 2" "9 3" "11 5"; do
    cell_press $cell
done
park
wait_pixel "$WORK/drawn.png" 231 100 "$white" "picture pixel of cell (11,5)"
parked_shot "$WORK/base.png"
for p in "220 95" "223 97" "229 98" "231 100"; do
    expect_pixel "$WORK/base.png" $p "$white" "picture pixel"
done

title_press 0
wait_menu 0

# Another title: the File box is taken away and the Tools box drawn over the same screen.
title_press 1
wait_menu 1

# The open menu's title again leaves it open: a press on "Spill" (item 4) is then taken by
# the menu, which closes without a trace. Were the menu closed, that press would paint grid
# cell (4, 1) with the pencil. The press on colour 40 on the panel comes last, so once its
# marker shows the presses before it have all been handled.
title_press 1
item_press 1 4
click 262 17
wait_pixel "$WORK/marker.png" 260 15 "$white" "marker of colour 40"
wait_changes "" "after Spill from the Tools menu" nopanel

# Back to the whole window before any menu, byte for byte: select colour 15 again, open File
# and close it by a press on an empty place (between the grid and the picture area).
click 297 7
wait_changes "" "colour 15 selected again"
title_press 0
wait_menu 0
click 215 190
same_window() { parked_shot "$WORK/closed.png" && [ "$(compare -metric AE "$WORK/closed.png" "$WORK/base.png" null: 2>&1)" = 0 ]; }
wait_until 10 same_window ||
    fail "the window differs from the one before the menu at $(compare -metric AE "$WORK/closed.png" "$WORK/base.png" null: 2>&1) pixels"

# A press in the grid while a menu is open closes the menu and paints the cell in that press
# with the pencil, chosen again first: cell (14, 8), its 7 x 7 square from (118, 80) and its
# picture pixel (234, 103).
title_press 1
item_press 1 1
title_press 0
wait_menu 0
cell_press 14 8
want=$({ for ((y = 80; y <= 86; ++y)); do for ((x = 118; x <= 124; ++x)); do echo "$x $y"; done; done
    echo "234 103"; } | sort -k2n -k1n)
wait_changes "$want" "after a grid press with the File menu open"

key Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS, expected 0"
echo "PASS"
