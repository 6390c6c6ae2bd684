# Alt+Enter under a window manager: the 640 x 400 window goes full screen (1024 x 768) and shows
# the picture at the largest whole scale, 3, centred between black bars; the pointer and a
# click map through that layout; a second Alt+Enter brings back the window at scale 2 showing
# the same screen. Without a window manager the X window never changes size, so this test runs
# a small one (fluxbox, which honours _NET_WM_STATE_FULLSCREEN) for itself.
. "$(dirname "$0")/lib.sh"

white=$(rgb6 63 63 63)
grey=$(rgb6 21 21 21)
black=0,0,0

# The full-screen layout: 960 x 600 at (32, 84).
FS_SCALE=3
FS_LEFT=32
FS_TOP=84

# Window coordinate of the middle of screen pixel X (or Y) in the full-screen layout.
fs_x() { echo $((FS_LEFT + FS_SCALE * $1 + 1)); }
fs_y() { echo $((FS_TOP + FS_SCALE * $1 + 1)); }
expect_fs_pixel() {
    expect_wpixel "$1" "$(fs_x "$2")" "$(fs_y "$3")" "$4" "screen $2,$3 full screen${5:+: $5}"
}
wait_fs_pixel() {
    wait_wpixel "$1" "$(fs_x "$2")" "$(fs_y "$3")" "$4" "screen $2,$3 full screen${5:+: $5}"
}
# FILE NOTE, then screen pixels X Y R,G,B all to show at once in the full-screen layout.
wait_fs_pixels() {
    local file=$1 note=$2 window=()
    shift 2
    while [ "$#" -ge 3 ]; do
        window+=("$(fs_x "$1")" "$(fs_y "$2")" "$3")
        shift 3
    done
    wait_wpixels "$file" "$note (full screen)" "${window[@]}"
}

# The 320 x 200 screen pixels shown in screenshot FILE by the picture of scale S at window
# (LEFT, TOP), one "r,g,b" a line, in row order; with "box" each is the mean of its S x S
# block instead of one sample of it.
screen_rgb() {
    local file=$1 s=$2 left=$3 top=$4 how=${5:-sample}
    convert "$file" -crop "$((320 * s))x$((200 * s))+$left+$top" +repage "-$how" 320x200 \
        -depth 8 rgb:- | od -An -v -tu1 -w3 | awk '{ print $1 "," $2 "," $3 }'
}

# Fails with NOTE unless the screens listed in files A and B (from screen_rgb) agree.
expect_same_screen() {
    local a=$1 b=$2 note=$3 first
    cmp -s "$a" "$b" && return 0
    first=$(paste -d' ' "$a" "$b" | awk '$1 != $2 { n = NR - 1; printf "(%d,%d) is %s, not %s", n % 320, int(n / 320), $2, $1; exit }')
    fail "$note: first difference at screen $first"
}

# The pointer rests on screen pixel (100, 150), inside an empty grid cell; its arrow's white
# pixel (101, 152) shows once it is drawn there.
park() { move 100 150; }
park_fs() { wmove $((FS_LEFT + FS_SCALE * 100)) $((FS_TOP + FS_SCALE * 150)); }

start_x
start_wm
start_muralo

[ "$(window_size)" = "640 400" ] || fail "window is $(window_size), expected 640 400 at scale 2"
park
wait_pixel "$WORK/window.png" 5 15 "$grey" "grid line, colour 8"
wait_pixel "$WORK/window.png" 101 152 "$white" "pointer parked"
screen_rgb "$WORK/window.png" 2 0 0 >"$WORK/window.rgb"

xdotool key alt+Return
wait_until 10 test "$(window_size)" = "1024 768" ||
    fail "Alt+Enter: window is $(window_size), expected 1024 768 full screen"
park_fs
wait_fs_pixel "$WORK/full.png" 5 15 "$grey" "grid line, colour 8"
wait_fs_pixel "$WORK/full.png" 101 152 "$white" "pointer parked at the same screen pixel"

# Every screen pixel shows as a uniform 3 x 3 block (one sample of each block agrees with its
# mean) and the screen is the one the window showed, pointer included.
screen_rgb "$WORK/full.png" 3 "$FS_LEFT" "$FS_TOP" >"$WORK/full.rgb"
screen_rgb "$WORK/full.png" 3 "$FS_LEFT" "$FS_TOP" scale >"$WORK/full-box.rgb"
expect_same_screen "$WORK/full.rgb" "$WORK/full-box.rgb" "full screen: a 3 x 3 block not uniform"
expect_same_screen "$WORK/window.rgb" "$WORK/full.rgb" "full screen against the window at scale 2"

# Black bars all round: with the picture's rectangle painted over, nothing is left but black.
bars_max=$(convert "$WORK/full.png" -fill black -draw "rectangle $FS_LEFT,$FS_TOP 991,683" \
    -format '%[max]' info:)
[ "$bars_max" = 0 ] || fail "the bars around the full-screen picture are not all black"

# Window pixels at the edges of the picture: the grid's corner at its mapped block, and the
# bar and menu bar side by side.
while read -r wx wy want note; do
    expect_wpixel "$WORK/full.png" "$wx" "$wy" "$want" "$note"
done <<EOF
47 129 $grey screen (5,15), the grid's corner: window 32+15, 84+45
46 129 $black screen (4,15), left of the grid
49 131 $grey screen (5,15), last window pixel of its block
31 90 $black left bar beside the menu bar
992 300 $black right bar
500 83 $black top bar
500 684 $black bottom bar
EOF
while read -r c r g b; do
    expect_fs_pixel "$WORK/full.png" $((222 + 5 * (c % 16))) $((7 + 5 * (c / 16))) \
        "$(rgb6 "$r" "$g" "$b")" "palette cell $c"
done <<'EOF'
1 0 0 42
14 63 63 21
40 63 0 0
100 45 63 63
EOF
for p in "295 5" "300 10" "297 5"; do
    expect_fs_pixel "$WORK/full.png" $p "$white" "marker on colour 15"
done

# A click on the last window pixel of screen pixel (264, 19), the bottom-right of colour 40's
# cell, picks colour 40: its marker outlines (260,15)-(265,20) and colour 15's is erased.
wmove $((FS_LEFT + FS_SCALE * 264 + 2)) $((FS_TOP + FS_SCALE * 19 + 2))
xdotool mousedown 1 mouseup 1
park_fs
wait_fs_pixels "$WORK/click.png" "marker on colour 40, colour 15's erased, the pointer parked" \
    260 15 "$white" 265 15 "$white" 260 20 "$white" 265 20 "$white" 262 15 "$white" \
    295 5 "$grey" 101 152 "$white"
screen_rgb "$WORK/click.png" 3 "$FS_LEFT" "$FS_TOP" >"$WORK/click.rgb"

# Back to the window: 640 x 400 again, the same screen at scale 2.
xdotool key alt+Return
wait_until 10 test "$(window_size)" = "640 400" ||
    fail "second Alt+Enter: window is $(window_size), expected 640 400"
park
wait_pixels "$WORK/back.png" "marker on colour 40 at scale 2, the pointer parked" \
    260 15 "$white" 265 20 "$white" 101 152 "$white"
screen_rgb "$WORK/back.png" 2 0 0 >"$WORK/back.rgb"
expect_same_screen "$WORK/click.rgb" "$WORK/back.rgb" "window after full screen against full screen"

key Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after Esc, expected 0"
expect_no_window
echo "PASS"
