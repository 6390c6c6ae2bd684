# The example game in the real window, as the package installs it beside the editor: it opens
# its window on the status bar and the night sky of the pictures drawn in the editor, the rocks
# drift, the arrow keys and Space reach it, and Esc ends it with status 0 and its score.
. "$(dirname "$0")/lib.sh"

GAME=$BUILD_DIR/game/muralo-game
[ -x "$GAME" ] || fail "no $GAME (build the muralo-game target)"

start_x
(cd "$WORK" && exec "$GAME" >"$WORK/stdout.log" 2>"$WORK/stderr.log") &
MURALO_PID=$!
wait_until 20 find_window muralo-game || fail "no window titled muralo-game appeared"
xdotool windowfocus --sync "$WIN" 2>/dev/null || xdotool windowfocus "$WIN"

# The bar in blue along the top, the sky's white star of stars.pic's pixel (3, 2) at (3, 22).
bar=$(rgb6 0 0 42)
star=$(rgb6 63 63 63)
scale_of() { set -- $(window_size); echo $(($1 / 320)); }
wait_until 10 eval 'shot "$WORK/first.png" && [ "$(wpixel "$WORK/first.png" 0 0)" = "$bar" ]' ||
    fail "the game drew no status bar"
SCALE=$(scale_of)
expect_pixel "$WORK/first.png" 3 22 "$star" "a star of the sky"
later_differs() { shot "$WORK/later.png" && ! cmp -s <(convert "$WORK/first.png" rgb:-) <(convert "$WORK/later.png" rgb:-); }
key Left
key space
wait_until 10 later_differs || fail "two screenshots of the game are the same: nothing moves"
key Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after Esc, expected 0"
! xdotool search --onlyvisible --name "$(window_title muralo-game)" >/dev/null 2>&1 ||
    fail "the game's window is still there"
grep -q '^muralo-game: score [0-9]*, wave 1$' "$WORK/stdout.log" ||
    fail "no score as the game ended: $(cat "$WORK/stdout.log")"
[ ! -s "$WORK/stderr.log" ] || fail "the game complained: $(cat "$WORK/stderr.log")"
echo "PASS"
