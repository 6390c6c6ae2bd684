# A dead key of the user's layout types the character on the key, and nothing is composed: the
# program takes one byte a key, as from a PC keyboard. With the French layout the circumflex
# key and then e type "^e" (composed, "ê" would be outside ASCII and type nothing; the key's
# place on a US keyboard would type "[").
. "$(dirname "$0")/lib.sh"

command -v setxkbmap >/dev/null 2>&1 || fail "setxkbmap is not installed (./test.sh installs it)"
start_x
setxkbmap -display "$DISPLAY" fr
start_muralo
wait_pixel "$WORK/start.png" 5 15 "$(rgb6 21 21 21)" "grid line"
paint_one_pixel

save_as
key dead_circumflex
type_text "e.PIC"
key Return
wait_file "^e.PIC"
key Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS, expected 0"
echo "PASS"
