# The toolkit's demonstration in the real window: rotodemo opens its window, draws the turned
# tiled floor and the turning sprite in their own colours only, keeps moving, and ends with
# status 0 on Esc, or by itself after --frames N.
. "$(dirname "$0")/lib.sh"

ROTODEMO=$BUILD_DIR/rotodemo
[ -x "$ROTODEMO" ] || fail "no $ROTODEMO (build the rotodemo target)"

# Starts rotodemo with ARGS like start_muralo_raw starts the editor; lib.sh's waits and its
# clean-up then apply to it.
start_rotodemo() {
    (cd "$WORK" && exec "$ROTODEMO" "$@" >"$WORK/stdout.log" 2>"$WORK/stderr.log") &
    MURALO_PID=$!
    wait_until 20 find_window rotodemo || fail "no window titled rotodemo appeared"
    xdotool windowfocus --sync "$WIN" 2>/dev/null || xdotool windowfocus "$WIN"
}

# The colours of the standard palette that the frame may hold: the floor tile's seam (1) and
# its two greys (22, 26), the sprite's rim (14), heart (40), body (43) and arrow (15).
seam=$(rgb6 0 0 42)
grey22=$(rgb6 20 20 20)
grey26=$(rgb6 36 36 36)
rim=$(rgb6 63 63 21)
heart=$(rgb6 63 0 0)
body=$(rgb6 63 47 0)
arrow=$(rgb6 63 63 63)

colours_of() { convert "$1" -unique-colors -depth 8 rgb:- | od -An -v -tu1 -w3 | awk '{ print $1 "," $2 "," $3 }'; }

# Fails unless screenshot FILE holds only the demo's colours, the floor's three and at least
# the sprite's rim and heart among them.
expect_demo_colours() {
    local c got
    got=$(colours_of "$1")
    for c in $got; do
        case " $seam $grey22 $grey26 $rim $heart $body $arrow " in
        *" $c "*) ;;
        *) fail "$(basename "$1") holds colour $c, which the demo does not draw" ;;
        esac
    done
    for c in "$seam" "$grey22" "$grey26" "$rim" "$heart"; do
        grep -qx "$c" <<<"$got" || fail "$(basename "$1") lacks colour $c; it holds: $(echo $got)"
    done
}

differs_from_first() { shot "$WORK/later.png" && ! cmp -s <(convert "$WORK/first.png" rgb:-) <(convert "$WORK/later.png" rgb:-); }

start_x

# Without --frames it runs until Esc. The first frame is drawn at once; the picture moves.
start_rotodemo
wait_until 10 eval 'shot "$WORK/first.png" && [ "$(wpixel "$WORK/first.png" 0 0)" != 0,0,0 ]' ||
    fail "the demo drew no floor"
expect_demo_colours "$WORK/first.png"
wait_until 10 differs_from_first || fail "two screenshots of the demo are the same: it does not move"
expect_demo_colours "$WORK/later.png"
key Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after Esc, expected 0"
expect_no_window
[ ! -s "$WORK/stderr.log" ] || fail "rotodemo complained: $(cat "$WORK/stderr.log")"

# --frames 60: it ends by itself after its 60th frame. A frame waits for the tick count to
# move, and the window's host keeps the PC's 18.2 ticks a second whatever rate the demo sets,
# so this takes seconds: the wait allows for it.
start_rotodemo --frames 60
wait_until 25 muralo_ended || fail "rotodemo --frames 60 did not end"
EXIT_STATUS=0
wait "$MURALO_PID" || EXIT_STATUS=$?
MURALO_PID=
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after 60 frames, expected 0"
expect_no_window
[ ! -s "$WORK/stderr.log" ] || fail "rotodemo complained: $(cat "$WORK/stderr.log")"
echo "PASS"
