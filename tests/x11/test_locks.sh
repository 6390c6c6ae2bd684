# The lock keys as the X server has them: Num Lock turned on before the window opens makes the
# keypad type digits in a text box, as it does in every other window; pressed in the window it
# turns the keypad back into cursor keys.
. "$(dirname "$0")/lib.sh"

start_x
xdotool key Num_Lock
start_muralo
wait_pixel "$WORK/start.png" 5 15 "$(rgb6 21 21 21)" "grid line"

paint_one_pixel

# The keypad's 7 and 1 are sent by their unshifted names (KP_Home, KP_End): xdotool would add
# Shift to reach the digits' names.
save_as
xdotool key KP_Home KP_End
type_text "x.PIC"
key Return
wait_file "71x.PIC"

# Num Lock off: keypad 1 is End, keypad 7 Home, so the name typed is "ab", then "c" at its
# start.
xdotool key Num_Lock
save_as
type_text "ab"
xdotool key KP_Home
type_text "c"
xdotool key KP_End
type_text ".PIC"
key Return
wait_file "cab.PIC"
key Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS, expected 0"
echo "PASS"
