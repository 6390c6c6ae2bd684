# Quitting on a busy machine: the program, the X server and a busy loop share one processor,
# so the server falls behind the program. Started again and again, the editor must end on Esc
# with status 0 each time; an X error at shutdown must not change that.
. "$(dirname "$0")/lib.sh"

runs=20
grey=$(rgb6 21 21 21)

start_x
# The first processor this test may use, for the server, the program and the loop.
cpu=$(taskset -pc $$ | sed 's/.*: *//; s/[-,].*//')
taskset -pc "$cpu" "$XVFB_PID" >/dev/null
taskset -c "$cpu" bash -c 'while :; do :; done' &
BUSY_PID=$!
trap 'kill "$BUSY_PID" 2>/dev/null || true; cleanup' EXIT

for n in $(seq "$runs"); do
    (cd "$WORK" && exec taskset -c "$cpu" env XDG_STATE_HOME="$STATE_HOME" "$MURALO" --scale "$SCALE" >"$WORK/stdout.log" 2>"$WORK/stderr.log") &
    MURALO_PID=$!
    wait_until 20 find_window || fail "run $n: no window of muralo appeared"
    wait_pixel "$WORK/start.png" 5 15 "$grey" "run $n: grid line"
    xdotool windowfocus "$WIN" key Escape
    wait_exit
    [ "$EXIT_STATUS" = 0 ] || fail "run $n: exit status $EXIT_STATUS after Esc"
done
echo "PASS"
