# The picture kept on quitting, through the real window: SIGTERM, SIGINT and SIGHUP, and the
# window closed, each end a program with a changed picture at once, with status 0, one line on
# standard error and the picture in a recovery file (an indexed PNG of the grid); an unchanged picture leaves nothing, and a
# state folder that cannot be made is reported without holding the end up. A
# program that cannot take the Esc of a quit (a press held on the grid) is ended by the window
# host a second later, or by a second signal at once, and still keeps the picture. The next
# start offers it. Under --classic
# Ctrl+Z changes nothing and nothing is kept.
. "$(dirname "$0")/lib.sh"

red=$(rgb6 63 0 0)

# Colour 40 in grid cell (3, 4): as a file, the one pixel.
draw_one_pixel() {
    wait_pixel "$WORK/start.png" 5 15 "$(rgb6 21 21 21)" "grid line"
    click 262 17
    move 150 150
    wait_pixel "$WORK/colour.png" 260 15 "$(rgb6 63 63 63)" "marker of colour 40"
    click 32 50
    move 150 150
    wait_pixel "$WORK/painted.png" 223 99 "$red" "painted pixel"
}

# Fails unless the program, ended by SIGTERM, left status 0, no state folder and a quiet
# standard error; HOW names the case.
expect_nothing_kept() {
    local how=$1
    kill -TERM "$MURALO_PID"
    wait_exit
    [ "$EXIT_STATUS" = 0 ] || fail "$how: exit status $EXIT_STATUS"
    [ ! -e "$STATE_HOME/muralo" ] || fail "$how: $(ls -A "$STATE_HOME/muralo") kept"
    [ ! -s "$WORK/stderr.log" ] || fail "$how: standard error says: $(cat "$WORK/stderr.log")"
}

one_pixel="3,4"

start_x

for sig in TERM INT HUP; do
    STATE_HOME=$WORK/state-$sig
    start_muralo
    draw_one_pixel
    kill -"$sig" "$MURALO_PID"
    wait_exit
    expect_kept "SIG$sig" "$one_pixel"
done

# Nothing drawn: nothing kept, nothing said.
STATE_HOME=$WORK/state-unchanged
start_muralo
wait_pixel "$WORK/start.png" 5 15 "$(rgb6 21 21 21)" "grid line"
expect_nothing_kept "unchanged picture"

# A state folder that cannot be made (a file stands where it would go): standard error says
# so and the program still ends at once, with status 4: the picture is lost.
STATE_HOME=$WORK/not-a-folder
echo x >"$STATE_HOME"
start_muralo
draw_one_pixel
kill -TERM "$MURALO_PID"
wait_exit
expect_not_kept "unwritable state folder"

# One pixel drawn, then a press held on another cell: the main loop waits for the pointer to
# leave it and never reads the Esc. The pencil paints straight into the picture: both cells
# are kept, (3, 4) and (6, 8).
hold_press() {
    start_muralo
    draw_one_pixel
    move 60 80
    xdotool mousedown 1
    wait_pixel "$WORK/held.png" 226 103 "$red" "picture pixel of the held press"
}

# So the window host ends the program a second later; with status 4 when the picture could not
# be kept (the file still stands where the folder would go).
STATE_HOME=$WORK/state-held
hold_press
kill -TERM "$MURALO_PID"
wait_exit
xdotool mouseup 1
expect_kept "SIGTERM with a press held" "3,4 6,8"
STATE_HOME=$WORK/not-a-folder
hold_press
kill -TERM "$MURALO_PID"
wait_exit
xdotool mouseup 1
expect_not_kept "SIGTERM with a press held, unwritable state folder"

# Or a second signal ends it at once, as a session manager's SIGTERM and SIGHUP back to back at
# logout do: the picture kept first, then the end by whichever signal came second, or status 4.
STATE_HOME=$WORK/state-two-signals
hold_press
kill -TERM "$MURALO_PID"
kill -HUP "$MURALO_PID"
wait_exit
xdotool mouseup 1
expect_kept "SIGTERM then SIGHUP" "3,4 6,8" "$((128 + 1)) $((128 + 15))"
STATE_HOME=$WORK/not-a-folder
hold_press
kill -TERM "$MURALO_PID"
kill -HUP "$MURALO_PID"
wait_exit
xdotool mouseup 1
expect_not_kept "SIGTERM then SIGHUP, unwritable state folder"

# --classic: Ctrl+Z is dropped (the Right arrow after it moves the marker from colour 40 to 41,
# so both keys were read) and the end keeps nothing.
STATE_HOME=$WORK/state-classic
start_muralo --classic
draw_one_pixel
key ctrl+z
key Right
wait_pixel "$WORK/classic.png" 270 20 "$(rgb6 63 63 63)" "marker of colour 41"
expect_pixel "$WORK/classic.png" 223 99 "$red" "painted pixel after Ctrl+Z under --classic"
expect_nothing_kept "--classic"

# The window closed by the window manager, as a user closes it.
start_wm
STATE_HOME=$WORK/state-closed
start_muralo
draw_one_pixel
key alt+F4
wait_exit
expect_kept "window closed" "$one_pixel"
expect_no_window

# The next start offers that picture in a choice box; Enter answers "Yes" and the picture is
# back. Unchanged since, it is not kept again, and its file stays until it is saved.
start_muralo
wait_pixel "$WORK/offer.png" 5 90 "$(rgb6 14 14 14)" "the offer's box"
key Return
wait_pixel "$WORK/recovered.png" 223 99 "$red" "recovered pixel"
expect_pixel "$WORK/recovered.png" 5 90 "$(rgb6 21 21 21)" "grid line where the box was"
kill -TERM "$MURALO_PID"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "after the recovered load: exit status $EXIT_STATUS"
[ ! -s "$WORK/stderr.log" ] || fail "after the recovered load: $(cat "$WORK/stderr.log")"
files=("$STATE_HOME"/muralo/unsaved-*.png)
[ "${#files[@]}" = 1 ] && [ -f "${files[0]}" ] || fail "the recovered file went before a save"
echo "PASS"
