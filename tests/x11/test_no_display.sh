# With no display to open a window on, the program says so and ends with status 1, instead of
# running unseen on one of SDL's drivers that show nothing; its line is all there is on
# standard error, with or without XDG_RUNTIME_DIR (Wayland's library, tried where no compositor
# can be, would write one of its own first); a driver the user names in SDL_VIDEODRIVER is used
# all the same.
. "$(dirname "$0")/lib.sh"

message="muralo: cannot open a window: no display (is DISPLAY set?); muralo --script FILE runs without one"

# Runs the program in WORK with the environment changes given, as a background job.
run_without_x() {
    (cd "$WORK" && exec env -u SDL_VIDEODRIVER -u WAYLAND_DISPLAY "$@" "$MURALO" \
        >"$WORK/stdout.log" 2>"$WORK/stderr.log") &
    MURALO_PID=$!
}

# A display number with no server behind it.
n=9000
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done

for runtime in kept unset; do
    for display in unset ":$n"; do
        env=()
        [ "$runtime" = unset ] && env+=(-u XDG_RUNTIME_DIR)
        if [ "$display" = unset ]; then env+=(-u DISPLAY); else env+=(DISPLAY="$display"); fi
        run_without_x "${env[@]}"
        wait_exit
        [ "$EXIT_STATUS" = 1 ] || fail "status $EXIT_STATUS with DISPLAY $display"
        [ "$(cat "$WORK/stderr.log")" = "$message" ] ||
            fail "with DISPLAY $display, XDG_RUNTIME_DIR $runtime, standard error held: $(cat "$WORK/stderr.log")"
    done
done

# Asked for by name, the dummy driver runs the editor: still running a second later.
run_without_x -u DISPLAY SDL_VIDEODRIVER=dummy
sleep 1
muralo_running || fail "SDL_VIDEODRIVER=dummy ended the program: $(cat "$WORK/stderr.log")"
! grep -qF "no display" "$WORK/stderr.log" || fail "refused a driver the user asked for"
kill -TERM "$MURALO_PID"
wait_exit
echo "PASS"
