# The keyboard's repeat is the machine's own: with the X server's auto-repeat turned off, a
# letter held down in the text box of "Save as..." still types several letters; a key held
# while the window loses the focus stops repeating there.
. "$(dirname "$0")/lib.sh"

start_x
command -v xset >/dev/null 2>&1 || fail "xset is not installed (./test.sh installs it)"
xset r off
xset q | grep -q "auto repeat: *off" || fail "the X server still repeats keys: $(xset q | grep 'auto repeat')"
start_muralo
wait_pixel "$WORK/start.png" 5 15 "$(rgb6 21 21 21)" "grid line"
paint_one_pixel

# The name of the one file of LETTER's typed, then .PIC, once Enter has saved it.
saved_name() {
    local letter=$1
    saved() { ls "$WORK" | grep -qE "^$letter+\.PIC$"; }
    wait_until 10 saved || fail "no file $letter...$letter.PIC; files there: $(ls "$WORK" | tr '\n' ' ')"
    ls "$WORK" | grep -E "^$letter+\.PIC$"
}

save_as
xdotool keydown x
sleep 1.5
xdotool keyup x
type_text ".PIC"
key Return
name=$(saved_name x)
# At the keyboard's power-on timing (the first repeat after 500 ms, then 10.9 a second) 1.5 s
# held types about a dozen; a machine under load may type fewer, never only the press.
[ "${#name}" -ge $((3 + 4)) ] || fail "holding x for 1.5 s typed only $name"

# Held 0.8 s, then the focus goes to the root window for 4 s: a key still repeating there
# would type some 50 more.
save_as
root=$(xwininfo -root | awk '/Window id/ { print $4 }')
xdotool keydown y
sleep 0.8
xdotool windowfocus --sync "$root"
sleep 4
xdotool windowfocus --sync "$WIN"
xdotool keyup y
type_text ".PIC"
key Return
name=$(saved_name y)
[ "${#name}" -le $((25 + 4)) ] || fail "y went on repeating without the focus: $name"

key Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS, expected 0"
echo "PASS"
