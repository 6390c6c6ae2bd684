# The window's title as the window manager reads it (WM_NAME): the picture named on the
# command line, marked "*" once it is changed, unmarked again after Ctrl+S saves it, and the
# other picture's name after Ctrl+O loads that one.
. "$(dirname "$0")/lib.sh"

# A 2 x 1 picture of colours 40 and 9, and a 1 x 1 one of colour 4.
printf '\002\001\050\011' >"$WORK/sprite.pic"
printf '\001\001\004' >"$WORK/other.pic"

start_x
start_muralo sprite.pic
wait_title "sprite.pic - muralo"
wait_pixel "$WORK/loaded.png" 221 95 "$(rgb6 21 21 63)" "the picture's second pixel, colour 9"

paint_one_pixel
wait_title "*sprite.pic - muralo"

key ctrl+s
wait_title "sprite.pic - muralo"
# The crop: 4 x 5 from the picture's corner to the painted pixel at (223, 99).
bytes_of() { od -An -tu1 -v "$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }
want="4 5 40 9 $(printf '0 %.0s' $(seq 17))40"
saved() { [ "$(bytes_of "$WORK/sprite.pic")" = "$want" ]; }
wait_until 10 saved || fail "Ctrl+S saved $(bytes_of "$WORK/sprite.pic"), expected $want"

key ctrl+o
move 150 150
wait_pixel_changes "$WORK/box.png" 65 85 "0,0,0" "the text entry box"
type_text other.pic
key Return
wait_title "other.pic - muralo"
wait_pixel "$WORK/other.png" 220 95 "$(rgb6 42 0 0)" "the other picture, colour 4"

key Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after Esc"
echo PASS
