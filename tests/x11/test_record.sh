# A session in the real window with --record replays exactly through the script host: strokes,
# a dial, the airbrush over the ticks, menus, a dialog and a held key typing in it. The replay
# checks every screen the window showed (the recording's expect-screen lines) and ends with the
# very screen the window showed last, read from the window. A recording whose program was
# killed replays to its last input.
. "$(dirname "$0")/lib.sh"

# Grid cell (I, J)'s centre in window pixels: 8-pixel cells from (5, 15), at --scale 2.
cell() { echo $(((5 + 8 * $1 + 4) * SCALE)) $(((15 + 8 * $2 + 4) * SCALE)); }
drag() {
    xdotool mousemove --window "$WIN" $(cell "$1" "$2") mousedown 1
    local i
    for ((i = 1; i <= $3; i++)); do
        xdotool mousemove --window "$WIN" $(cell $(($1 + i)) $(($2 + i / 2))) sleep 0.02
    done
    xdotool mouseup 1
}
# Tools is the second title, Grid the fourth; items hang from row 9, one every 6 rows.
choose() { click "$1" 3 && click $(($1 + 2)) $((9 + ($2 - 1) * 6 + 2)); }

# The window's screen as 320 x 200 RGB bytes, the pointer's hot spot at (319, 199), the last
# pixel, left out: the window draws the pointer over the screen, a replay has none.
screen_bytes() { convert "$1" -sample 320x200 -depth 8 rgb:- | head -c $((320 * 200 * 3 - 3)); }

# Replays RECORDING (a copy with the screen written at its end) in a folder of its own, and
# fails unless it ends with status 0 (every screen shown matched) and the screen of FINAL.
replay_matches() {
    local recording=$1 final=$2 dir
    dir=$(mktemp -d "$WORK/replay.XXXXXX")
    { cat "$recording"; printf 'at end\nscreenshot %s/end.png\n' "$dir"; } >"$dir/replay.script"
    local status=0
    (cd "$dir" && "$MURALO" --script replay.script >"$dir/out.log" 2>&1) || status=$?
    [ "$status" = 0 ] || fail "the replay of $(basename "$recording") ended with $status: $(cat "$dir/out.log")"
    [ -f "$dir/end.png" ] || fail "the replay of $(basename "$recording") wrote no last screen"
    screen_bytes "$final" >"$dir/window.rgb"
    screen_bytes "$dir/end.png" >"$dir/replay.rgb"
    cmp -s "$dir/window.rgb" "$dir/replay.rgb" ||
        fail "the replay of $(basename "$recording") ends on another screen than the window's ($dir)"
}

start_x
start_muralo --record "$WORK/session.rec"
wait_pixel "$WORK/start.png" 5 15 "$(rgb6 21 21 21)" "grid line"

click 267 7   # a colour
drag 1 1 6    # a pencil stroke
choose 36 3   # Tools, Airbrush: sprayed over the ticks while held
xdotool mousemove --window "$WIN" $(cell 12 6) mousedown 1 sleep 0.4 \
    mousemove --window "$WIN" $(cell 14 8) sleep 0.4 mouseup 1
choose 114 2  # Grid, Grid Colour: a value box dialled by the mouse
xdotool sleep 0.3
for ((i = 0; i < 12; i++)); do xdotool mousemove_relative 6 0 sleep 0.02; done
xdotool click 1
save_as       # a dialog, and a key held in it repeats
xdotool keydown x sleep 1.2 keyup x
type_text ".PIC"
key Return
saved() { ls "$WORK" | grep -qE '^xx+\.PIC$'; }
wait_until 10 saved || fail "no file xx...x.PIC: the held key did not repeat, or Save failed"
move 319 199
sleep 0.5
shot "$WORK/final.png"
key Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS, expected 0"

shown=$(grep -c '^expect-screen ' "$WORK/session.rec")
[ "$shown" -ge 10 ] || fail "the recording holds only $shown screens shown"
grep -q '^repeat$' "$WORK/session.rec" || fail "the held key's repeats are not in the recording"
grep -q '^tick ' "$WORK/session.rec" || fail "no tick is in the recording"
replay_matches "$WORK/session.rec" "$WORK/final.png"

# Unasked, a session keeps its last minutes: ended by a signal with the picture unsaved, it
# leaves them beside the kept picture, and they replay to that very picture.
start_muralo
wait_pixel "$WORK/start3.png" 5 15 "$(rgb6 21 21 21)" "grid line"
click 262 17
drag 2 4 9
kill -TERM "$MURALO_PID"
wait_exit
kept=$(ls "$STATE_HOME"/muralo/unsaved-*.png 2>/dev/null | head -1)
[ -n "$kept" ] || fail "no picture was kept: $(cat "$WORK/stderr.log")"
[ -f "${kept%.png}.rec" ] || fail "no recording beside $(basename "$kept")"
dir=$(mktemp -d "$WORK/recent.XXXXXX")
{ cat "${kept%.png}.rec"; printf 'at end\nscreenshot %s/end.png\n' "$dir"; } >"$dir/replay.script"
(cd "$dir" && "$MURALO" --script replay.script >"$dir/out.log" 2>&1) ||
    fail "the kept recording's replay: $(cat "$dir/out.log")"
size=$(identify -format '%wx%h' "$kept")
[ "$(convert "$dir/end.png" -crop "$size+220+95" +repage -depth 8 rgb:- | md5sum)" = \
    "$(convert "$kept" -depth 8 rgb:- | md5sum)" ] || fail "the kept recording replays to another picture"

# Killed in the middle of a stroke's answer, with the button let go: its last input replays.
start_muralo --record "$WORK/killed.rec"
wait_pixel "$WORK/start2.png" 5 15 "$(rgb6 21 21 21)" "grid line"
drag 3 10 8
move 319 199
sleep 0.5
shot "$WORK/killed.png"
kill -KILL "$MURALO_PID"
wait "$MURALO_PID" 2>/dev/null || true
MURALO_PID=
replay_matches "$WORK/killed.rec" "$WORK/killed.png"
echo "PASS"
