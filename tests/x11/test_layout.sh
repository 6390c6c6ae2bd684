# Window layouts: the default scale fits the desktop, --aspect shows 4:3 with screen rows
# spread over whole window rows, a resized window keeps whole pixels with black bars, and in
# each layout a click picks the screen pixel it shows (checked at row boundaries, where an
# off-by-one in the mapping would pick the neighbouring panel row).
. "$(dirname "$0")/lib.sh"

white=$(rgb6 63 63 63)
grey=$(rgb6 21 21 21)

# Clicks window pixel (WX, WY) (press and release back to back), parks the pointer at window
# (PX, PY), and expects the marker of colour C, whose top-left and bottom-right corners show at
# window (MX, MY) and (MX2, MY2). A corner is shared with the markers of neighbouring colours,
# but two opposite corners belong to C's marker alone.
click_expect_marker() {
    local wx=$1 wy=$2 px=$3 py=$4 c=$5 mx=$6 my=$7 mx2=$8 my2=$9
    wmove "$wx" "$wy"
    xdotool mousedown 1 mouseup 1
    wmove "$px" "$py"
    wait_wpixels "$WORK/marker-$c.png" "marker of colour $c" "$mx" "$my" "$white" "$mx2" "$my2" "$white"
}

quit() {
    key Escape
    wait_exit
    [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS, expected 0"
}

start_x

# Default scale on a 1024 x 768 desktop: 3 (960 x 600), room left for decorations.
start_muralo_raw
[ "$(window_size)" = "960 600" ] || fail "default window is $(window_size), expected 960 600"
wait_wpixel "$WORK/default.png" 15 45 "$grey" "grid line at screen (5,15), scale 3"
expect_wpixel "$WORK/default.png" 14 45 "0,0,0" "screen (4,15), left of the grid"
quit

# --aspect: 4:3, the largest scale whose 240-rows-a-scale picture fits (2: 640 x 480). Window
# row r shows screen row r * 200 / 480, so screen row y starts at window row ceil(2.4 y).
start_muralo_raw --aspect
[ "$(window_size)" = "640 480" ] || fail "aspect window is $(window_size), expected 640 480"
wait_wpixel "$WORK/aspect.png" 12 36 "$grey" "grid line y=15 at window row 36"
while read -r wy want note; do
    expect_wpixel "$WORK/aspect.png" 12 "$wy" "$want" "$note"
done <<EOF
35 0,0,0 row 14, above the grid
38 $grey row 15, last window row
39 0,0,0 row 16, inside cell (0,0)
55 0,0,0 row 22
56 $grey row 23, the next grid line
57 $grey row 23
58 0,0,0 row 24
EOF
# Panel row 2 (colours 32-47) is screen rows 15-19, row 3 starts at screen row 20 = window
# row 48. Screen x 262 is window x 524 (columns stay at scale 2); the markers' corners, screen
# (260, 15), (265, 20) and (265, 25), are at window rows 36, 48 and 60.
click_expect_marker 524 47 100 300 40 520 36 530 48
click_expect_marker 524 48 100 300 56 520 48 530 60
quit

# A resized window: 1000 x 700 takes scale 3 (960 x 600) centred at (20, 50) with black bars.
# (Moved to the corner first: a screenshot holds only what is on the 1024 x 768 screen.)
start_muralo
xdotool windowmove "$WIN" 0 0
xdotool windowsize "$WIN" 1000 700
wait_until 10 test "$(window_size)" = "1000 700" || fail "window did not take the size 1000 700"
# Screen (5,16) on the grid's left line is window (35,98) now, and black in the old layout.
wait_wpixel "$WORK/resized.png" 35 98 "$grey" "grid line at screen (5,16): window 20+15, 50+48"
while read -r wx wy want note; do
    expect_wpixel "$WORK/resized.png" "$wx" "$wy" "$want" "$note"
done <<EOF
35 95 $grey screen (5,15), the grid's corner
34 95 0,0,0 screen (4,15)
10 300 0,0,0 left bar
990 300 0,0,0 right bar
500 20 0,0,0 top bar
500 680 0,0,0 bottom bar
19 51 0,0,0 left bar beside the menu bar
EOF
# Screen y 19 is window rows 107-109, y 20 starts at 110; screen x 262 is window 806-808, and
# 265 starts at 815.
click_expect_marker 808 109 300 300 40 800 95 815 110
click_expect_marker 806 110 300 300 56 800 110 815 125
quit
echo "PASS"
