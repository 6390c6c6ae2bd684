# The keyboard's repeat is the machine's own: with the X server's auto-repeat turned off, a
# letter held down in the text box of "Save as..." still types several letters, and once it
# is let go no more come.
. "$(dirname "$0")/lib.sh"

start_x
command -v xset >/dev/null 2>&1 || fail "xset is not installed (./test.sh installs it)"
xset r off
xset q | grep -q "auto repeat: *off" || fail "the X server still repeats keys: $(xset q | grep 'auto repeat')"
start_muralo
wait_pixel "$WORK/start.png" 5 15 "$(rgb6 21 21 21)" "grid line"
paint_one_pixel

save_as
xdotool keydown x
sleep 1.5
xdotool keyup x
type_text ".PIC"
key Return
saved() { ls "$WORK" | grep -qE '^x+\.PIC$'; }
wait_until 10 saved || fail "no file x...x.PIC; files there: $(ls "$WORK" | tr '\n' ' ')"
name=$(ls "$WORK" | grep -E '^x+\.PIC$')
# At the keyboard's power-on timing (the first repeat after 500 ms, then 10.9 a second) 1.5 s
# held types about a dozen; a machine under load may type fewer, never only the press.
[ "${#name}" -ge $((3 + 4)) ] || fail "holding x for 1.5 s typed only $name"
key Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS, expected 0"
echo "PASS ($name)"
