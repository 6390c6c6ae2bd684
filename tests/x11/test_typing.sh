# Typed text through the real window: "Save as..." with a name typed with Shift, digits,
# punctuation, Backspace and Home writes the picture under exactly that name; Enter answers
# the message box of a save that fails; standard error stays quiet throughout. The window
# opens without reading a compose table (one byte a key leaves nothing to compose).
. "$(dirname "$0")/lib.sh"

start_x
# The table named is a pipe. Opening it to write waits until something opens it to read.
mkfifo "$WORK/compose"
export XCOMPOSEFILE="$WORK/compose"
timeout 60 sh -c 'exec 3>"$1" && : >"$1.read"' sh "$WORK/compose" &
WRITER_PID=$!
start_muralo
wait_pixel "$WORK/start.png" 5 15 "$(rgb6 21 21 21)" "grid line"

[ ! -e "$WORK/compose.read" ] || fail "muralo read the compose table named by XCOMPOSEFILE"
kill "$WRITER_PID" 2>/dev/null || true

# One pixel of colour 40 at cell (3, 4): the saved picture is that pixel alone.
paint_one_pixel

save_as
type_text "bx"
key BackSpace
type_text "_9-z.PIC"
key Home
type_text "A"
key Return
wait_file "Ab_9-z.PIC"
want=$(printf '\001\001\050' | od -An -tx1)
got=$(od -An -tx1 "$WORK/Ab_9-z.PIC")
[ "$got" = "$want" ] || fail "Ab_9-z.PIC holds$got, expected$want (1 x 1, colour 40)"

# A name in a folder that does not exist: "Unable to save file." until Enter picks Okay;
# after that the editor takes Esc as usual.
save_as
type_text "no-such-folder/x.PIC"
key Return
wait_pixel_changes "$WORK/unable.png" 150 97 "0,0,0" "the message box"
key Return
wait_pixel "$WORK/closed.png" 150 97 "0,0,0" "the message box gone"
key Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS, expected 0"
[ ! -e "$WORK/no-such-folder" ] || fail "a folder was made for the failed save"
if grep -i -E "audio|sdl|alsa|error" "$WORK/stderr.log"; then
    fail "muralo complained on standard error"
fi
echo "PASS"
