# --replay shows a recording in the window at its pace: the user's own clicks and keys during it
# never reach the replayed program (every screen it shows is still the recorded one), Space
# holds it and lets it go on, Esc ends it at once.
. "$(dirname "$0")/lib.sh"

cell() { echo $(((5 + 8 * $1 + 4) * SCALE)) $(((15 + 8 * $2 + 4) * SCALE)); }

start_x
start_muralo --record "$WORK/session.rec"
wait_pixel "$WORK/start.png" 5 15 "$(rgb6 21 21 21)" "grid line"
click 267 7
xdotool mousemove --window "$WIN" $(cell 2 2) mousedown 1 mousemove --window "$WIN" $(cell 9 5) \
    sleep 0.3 mouseup 1 sleep 1.5
key Escape
wait_exit
recorded_ms=$(awk '/^at [0-9]+ [0-9]+$/ { ms = $3 } END { print ms }' "$WORK/session.rec")
[ "$recorded_ms" -ge 1500 ] || fail "the recording lasts only $recorded_ms ms"

# Starts the replay, with whatever arguments follow, and waits for its window.
start_replay() {
    (cd "$WORK" && exec "$MURALO" --replay "$WORK/session.rec" --scale "$SCALE" "$@" \
        >"$WORK/stdout.log" 2>"$WORK/stderr.log") &
    MURALO_PID=$!
    STARTED=$(date +%s%N)
    wait_until 20 find_window || fail "no replay window appeared"
}
elapsed_ms() { echo $((($(date +%s%N) - STARTED) / 1000000)); }
differences() { grep -c 'not the one recorded' "$WORK/stderr.log" || true; }

# The user clicks in the grid, on the palette and on a menu, and types, while it plays: the
# replay shows the recorded screens all the same, at the recorded pace (never sooner).
start_replay
xdotool mousemove --window "$WIN" $(cell 15 12) click 1 mousemove --window "$WIN" 530 30 click 1 \
    mousemove --window "$WIN" 20 6 click 1 type "xyz"
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "the replay ended with status $EXIT_STATUS"
[ "$(differences)" = 0 ] || fail "the user's input reached the replay: $(cat "$WORK/stderr.log")"
[ "$(elapsed_ms)" -ge "$recorded_ms" ] || fail "the replay took $(elapsed_ms) ms of $recorded_ms"

# Space holds it past its end, and lets it go on.
start_replay
key space
sleep $((recorded_ms / 1000 + 2))
muralo_running || fail "the replay went on while held"
key space
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "the held replay ended with status $EXIT_STATUS"
[ "$(differences)" = 0 ] || fail "the held replay differs: $(cat "$WORK/stderr.log")"

# Esc ends it, even held (a held replay never ends by itself).
start_replay
key space
sleep 0.3
key Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "Esc ended the replay with status $EXIT_STATUS"
echo "PASS"
