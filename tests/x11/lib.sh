# Shared by the real-window tests: a private X server, the program in a window on it,
# screenshots and pixel reads, clicks and keys through xdotool. Source it from a test script
# that was called as `bash test_X.sh PATH-TO-MURALO BUILD-DIR`.
#
# pixel, click and move take screen pixels of the 320 x 200 mode, for a program started with
# start_muralo (--scale 2: window 640 x 400, no window manager, so no decorations). A test
# that starts it with a layout of its own (start_muralo_raw) uses wpixel, wclick and wmove,
# which take window pixels. Functions: start_x, start_muralo, start_muralo_raw, shot, pixel,
# wpixel, expect_pixel, wait_pixel, wait_pixels, wait_pixel_changes, click, move, key,
# type_text, wait_exit, expect_no_window, start_wm, paint_one_pixel, expect_kept,
# expect_not_kept, save_as, title, wait_title.
#
# A screenshot can be taken while the program is still drawing, or before it has seen the
# last move of the pointer (which it draws over the screen): a test waits for all the pixels
# it compares at once (wait_pixels), choosing pixels that only the state it waits for has,
# and keeps the pointer off them.

set -euo pipefail

MURALO=${1:?usage: test_X.sh PATH-TO-MURALO BUILD-DIR}
BUILD_DIR=${2:?usage: test_X.sh PATH-TO-MURALO BUILD-DIR}
SCALE=2
WORK=$(mktemp -d "${TMPDIR:-/tmp}/muralo-x11.XXXXXX")
STATE_HOME=$WORK/state
XVFB_PID=
MURALO_PID=
WM_PID=
WIN=
EXIT_STATUS=

fail() {
    echo "FAIL: $*" >&2
    if [ -n "$WIN" ] && [ -n "${DISPLAY:-}" ]; then
        xwd -silent -id "$WIN" 2>/dev/null | convert xwd:- png:"$WORK/failure.png" 2>/dev/null &&
            echo "screenshot kept in $WORK/failure.png" >&2 && KEEP_WORK=1
    fi
    [ -s "$WORK/stderr.log" ] && { echo "--- muralo's standard error:" >&2; cat "$WORK/stderr.log" >&2; }
    exit 1
}

cleanup() {
    local pid
    for pid in $MURALO_PID $WM_PID $XVFB_PID; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in $MURALO_PID $WM_PID $XVFB_PID; do
        wait "$pid" 2>/dev/null || true
    done
    [ "${KEEP_WORK:-0}" = 1 ] || rm -rf "$WORK"
}
trap cleanup EXIT

# A missing tool fails the test: ./test.sh installs them all.
need_tools() {
    local t
    for t in Xvfb xdotool xwd xdpyinfo convert od; do
        command -v "$t" >/dev/null 2>&1 || fail "$t is not installed (./test.sh installs it)"
    done
}

# Polls CONDITION (a command) until it succeeds, for at most SECONDS; false when it never does.
wait_until() {
    local seconds=$1
    shift
    local end=$((SECONDS + seconds))
    until "$@"; do
        [ "$SECONDS" -le "$end" ] || return 1
        sleep 0.05
    done
}

x_is_up() { xdpyinfo -display "$1" >/dev/null 2>&1; }

# Starts Xvfb on a free display (1024 x 768, 24 bits, no window manager) and exports DISPLAY.
# Xvfb takes the display itself and writes its number once it accepts connections, so tests
# started at the same moment can never end up sharing one server.
start_x() {
    need_tools
    # -noreset: a test that starts the program again must not meet a server resetting itself
    # after the last client left. The number of a server started before is cleared here, not by
    # the redirection, which the background job may make only after the wait below has read it.
    : >"$WORK/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset \
        3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    wait_until 10 grep -qs '^[0-9]' "$WORK/display" ||
        fail "could not start Xvfb (log: $(cat "$WORK/xvfb.log"))"
    local n
    n=$(head -1 "$WORK/display")
    wait_until 10 x_is_up ":$n" || fail "Xvfb on :$n does not answer"
    export DISPLAY=":$n"
    export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11
    unset WAYLAND_DISPLAY
}

wm_is_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# Starts a small window manager (fluxbox, with a home of its own in $WORK where it writes its
# configuration) and waits until it manages the screen: SDL looks for a window manager once,
# when it starts, and a window mapped while one is still coming up can be left unviewable.
# No wallpaper: the default style's would start a helper that pops up a message window, which
# takes the keyboard focus and outlives the window manager; no toolbar either. Alt+F4 closes
# the focused window, as a user closes one.
start_wm() {
    local t
    for t in fluxbox xprop; do
        command -v "$t" >/dev/null 2>&1 || fail "$t is not installed (./test.sh installs it)"
    done
    mkdir -p "$WORK/wm-home/.fluxbox"
    echo "background: none" >"$WORK/wm-home/.fluxbox/overlay"
    echo "session.screen0.toolbar.visible: false" >"$WORK/wm-home/.fluxbox/init"
    echo "Mod1 F4 :Close" >"$WORK/wm-home/.fluxbox/keys"
    HOME="$WORK/wm-home" fluxbox >"$WORK/wm.log" 2>&1 &
    WM_PID=$!
    wait_until 20 wm_is_up || fail "fluxbox did not start (log: $(tail -5 "$WORK/wm.log"))"
}

# A window of PROGRAM (muralo by default): titled with the program's name alone, or with the
# picture it shows ("*sprite.png - muralo"). xdotool matches the title as a regex.
window_title() { echo "(^| - )${1:-muralo}\$"; }
find_window() {
    WIN=$(xdotool search --onlyvisible --name "$(window_title "${1:-}")" 2>/dev/null | head -1) &&
        [ -n "$WIN" ]
}

# The window's title as the window manager reads it (WM_NAME); wait_title waits (at most 10 s)
# for it to be TITLE.
title() { xprop -id "$WIN" WM_NAME | sed -n 's/^WM_NAME([A-Z0-9_]*) = "\(.*\)"$/\1/p'; }
title_is() { [ "$(title)" = "$1" ]; }
wait_title() { wait_until 10 title_is "$1" || fail "the title is '$(title)', expected '$1'"; }

# Starts muralo in $WORK (so files it writes land there, and a picture kept on quitting in
# $STATE_HOME/muralo, never the user's own state folder; it finds its data files beside the
# executable) with exactly ARGS, waits for its window, and gives that window the pointer and
# the keyboard. A shell started without job control starts its background commands with
# SIGINT ignored (nohup: SIGHUP), and the program then keeps ignoring them, as it should: it
# gets their default back, so that a test may send them.
start_muralo_raw() {
    # The default state folder starts empty each time, so a picture one start kept is not
    # offered to the next; a test that names a folder of its own keeps what is in it.
    [ "$STATE_HOME" != "$WORK/state" ] || rm -rf "$WORK/state"
    (cd "$WORK" && exec env --default-signal=INT,TERM,HUP XDG_STATE_HOME="$STATE_HOME" "$MURALO" "$@" >"$WORK/stdout.log" 2>"$WORK/stderr.log") &
    MURALO_PID=$!
    wait_until 20 find_window || fail "no window of muralo appeared"
    # No window manager: focus follows the pointer unless set; set both.
    xdotool mousemove --window "$WIN" 1 1
    xdotool windowfocus --sync "$WIN" 2>/dev/null || xdotool windowfocus "$WIN"
}

# The same at --scale 2, the layout that pixel, click and move assume.
start_muralo() { start_muralo_raw --scale "$SCALE" "$@"; }

# The window's size as "W H".
window_size() {
    xdotool getwindowgeometry "$WIN" | awk '/Geometry:/ { split($2, s, "x"); print s[1], s[2] }'
}

# Screenshot of the window's client area (no decorations: there is no window manager).
shot() {
    xwd -silent -id "$WIN" | convert xwd:- png:"$1"
}

# The colour of window pixel (X, Y) of screenshot FILE as "r,g,b".
wpixel() {
    convert "$1" -crop "1x1+$2+$3" -depth 8 rgb:- | od -An -tu1 | awk '{ print $1 "," $2 "," $3 }'
}

# The colour of screen pixel (X, Y) at --scale 2.
pixel() { wpixel "$1" $(($2 * SCALE)) $(($3 * SCALE)); }

# Fails unless window pixel (X, Y) of FILE is R,G,B; NOTE names the pixel in the message.
expect_wpixel() {
    local file=$1 x=$2 y=$3 want=$4 note=${5:-}
    local got
    got=$(wpixel "$file" "$x" "$y")
    [ "$got" = "$want" ] || fail "window pixel ($x,$y) ${note:+($note) }is $got, expected $want"
}

# Takes screenshots into FILE until window pixel (X, Y) is R,G,B (the program draws on its
# own time), for at most 10 seconds; fails with NOTE otherwise.
wait_wpixel() {
    local file=$1 x=$2 y=$3 want=$4 note=${5:-}
    local end=$((SECONDS + 10))
    while :; do
        shot "$file"
        [ "$(wpixel "$file" "$x" "$y")" = "$want" ] && return 0
        [ "$SECONDS" -le "$end" ] ||
            fail "window pixel ($x,$y) ${note:+($note) }stayed $(wpixel "$file" "$x" "$y"), expected $want"
        sleep 0.05
    done
}

# Prints the first of the window pixels X Y R,G,B (triples) that screenshot FILE does not show
# in its colour, as "(X,Y) is GOT, expected WANT"; prints nothing when all agree.
wpixels_wrong() {
    local file=$1 got
    shift
    while [ "$#" -ge 3 ]; do
        got=$(wpixel "$file" "$1" "$2")
        [ "$got" = "$3" ] || { echo "($1,$2) is $got, expected $3"; return; }
        shift 3
    done
}

# Takes screenshots into FILE until every window pixel X Y R,G,B listed after NOTE shows its
# colour in one screenshot, for at most 10 seconds; fails with NOTE otherwise.
wait_wpixels() {
    local file=$1 note=$2 wrong
    shift 2
    local end=$((SECONDS + 10))
    while :; do
        shot "$file"
        wrong=$(wpixels_wrong "$file" "$@")
        [ -z "$wrong" ] && return 0
        [ "$SECONDS" -le "$end" ] || fail "$note: window pixel $wrong"
        sleep 0.05
    done
}

# The same for screen pixels at --scale 2.
wait_pixels() {
    local file=$1 note=$2 window=()
    shift 2
    while [ "$#" -ge 3 ]; do
        window+=($(($1 * SCALE)) $(($2 * SCALE)) "$3")
        shift 3
    done
    wait_wpixels "$file" "$note" "${window[@]}"
}

# Takes screenshots into FILE until screen pixel (X, Y) is no longer R,G,B (something was
# drawn over it), for at most 10 seconds; fails with NOTE otherwise.
wait_pixel_changes() {
    local file=$1 x=$2 y=$3 old=$4 note=${5:-}
    local end=$((SECONDS + 10))
    while :; do
        shot "$file"
        [ "$(pixel "$file" "$x" "$y")" != "$old" ] && return 0
        [ "$SECONDS" -le "$end" ] || fail "screen pixel ($x,$y) ${note:+($note) }stayed $old"
        sleep 0.05
    done
}

# The same for screen pixels at --scale 2.
expect_pixel() { expect_wpixel "$1" $(($2 * SCALE)) $(($3 * SCALE)) "$4" "screen $2,$3${5:+: $5}"; }
wait_pixel() { wait_wpixel "$1" $(($2 * SCALE)) $(($3 * SCALE)) "$4" "screen $2,$3${5:+: $5}"; }

# A 6-bit colour register value as the window shows it, and a colour of three such values.
widen() { echo $((($1 << 2) | ($1 >> 4))); }
rgb6() { echo "$(widen "$1"),$(widen "$2"),$(widen "$3")"; }

wmove() { xdotool mousemove --window "$WIN" "$1" "$2"; }
wclick() { wmove "$1" "$2" && xdotool click "${3:-1}"; }
# Screen pixel (X, Y) at --scale 2; BUTTON 1 left (default), 3 right, 2 middle.
move() { wmove $(($1 * SCALE)) $(($2 * SCALE)); }

# True when screenshot FILE shows the pointer's arrow with its tip on screen pixel (X, Y): the
# first white pixel of its wedge, with the black outline above it and right of it.
pointer_at() {
    [ "$(pixel "$1" $(($2 + 1)) $(($3 + 2)))" = 255,255,255 ] &&
        [ "$(pixel "$1" $(($2 + 1)) $(($3 + 1)))" = 0,0,0 ] &&
        [ "$(pixel "$1" $(($2 + 2)) $(($3 + 2)))" = 0,0,0 ]
}
pointer_shown_at() { shot "$WORK/pointer.png" && pointer_at "$WORK/pointer.png" "$1" "$2"; }

# click moves first and waits until the program draws the pointer there (for at most 2
# seconds: a box that hides the pointer never shows it), so each click starts from a screen
# that shows the move. (A press sent right after a move is taken where the move ended: the
# window host moves the pointer before a button change goes in.)
click() {
    move "$1" "$2"
    wait_until 2 pointer_shown_at "$1" "$2" || true
    xdotool click "${3:-1}"
}

# One key by its X name: Right, Tab, Escape, Return, a, shift+a, ...
key() { xdotool key --clearmodifiers "$1"; }
type_text() { xdotool type --delay 20 "$1"; }

muralo_running() {
    [ -e "/proc/$MURALO_PID" ] && [ "$(awk '{ print $3 }' "/proc/$MURALO_PID/stat" 2>/dev/null)" != Z ]
}

muralo_ended() { ! muralo_running; }

# Waits (at most 10 s) for the program to write FILE (a path, or a name in $WORK); fails with
# the files that are there instead.
wait_file() {
    local file=$1
    case $file in /*) ;; *) file="$WORK/$file" ;; esac
    wait_until 10 test -f "$file" ||
        fail "no file $(basename "$file"); files there: $(ls "$WORK" | grep -v '\.png$' | tr '\n' ' ')"
}

# Waits (at most 10 s) for muralo to end; its exit status goes to EXIT_STATUS.
wait_exit() {
    wait_until 10 muralo_ended || fail "muralo did not end"
    EXIT_STATUS=0
    wait "$MURALO_PID" || EXIT_STATUS=$?
    MURALO_PID=
}

# Fails unless no window of muralo is shown any more.
expect_no_window() {
    if xdotool search --onlyvisible --name "$(window_title)" >/dev/null 2>&1; then
        fail "the muralo window is still there"
    fi
}

# One pixel of colour 40 at grid cell (3, 4), screen (223, 99): a picture to save.
paint_one_pixel() {
    click 262 17
    click 32 50
    move 150 150
    wait_pixel "$WORK/painted.png" 223 99 "$(rgb6 63 0 0)" "painted pixel"
}

# Fails unless the last run ended with STATUS (0 if not given; one of them if several are
# given, separated by spaces) and kept exactly one file in $STATE_HOME/muralo, named on standard
# error in its last line: an indexed PNG of the whole 24 x 20 grid, the user's alone, whose
# only pixels that are not black are the red ones at PIXELS ("x,y ..."). BEFORE, if given, is
# what standard error says first. HOW names the case.
expect_kept() {
    local how=$1 want=$2 status=${3:-0} before=${4:-} files got said
    [[ " $status " == *" $EXIT_STATUS "* ]] || fail "$how: exit status $EXIT_STATUS, not $status"
    files=("$STATE_HOME"/muralo/unsaved-*.png)
    [ "${#files[@]}" = 1 ] && [ -f "${files[0]}" ] ||
        fail "$how: no single recovery file: $(ls -A "$STATE_HOME/muralo" 2>&1 | tr '\n' ' ')"
    [ "$(stat -c %a "${files[0]}")" = 600 ] || fail "$how: mode $(stat -c %a "${files[0]}")"
    got=$(identify -format '%wx%h %[type]' "${files[0]}")
    [ "$got" = "24x20 Palette" ] || fail "$how: the recovery file is $got, not a 24x20 indexed PNG"
    got=$(convert "${files[0]}" txt:- | awk -F'[:,() ]+' 'NR > 1 && !/#000000/ {
        if ($0 !~ /#FF0000/) { print "not-red"; next } printf "%s%s,%s", sep, $1, $2; sep = " " }')
    [ "$got" = "$want" ] || fail "$how: the recovery file's pixels are '$got', expected '$want'"
    said="muralo: the unsaved picture was kept in ${files[0]}"
    [ -z "$before" ] || said="$before"$'\n'"$said"
    [ "$(cat "$WORK/stderr.log")" = "$said" ] ||
        fail "$how: standard error says: $(cat "$WORK/stderr.log")"
}

# Fails unless the last run ended with status 4 and said on standard error, after BEFORE if
# given, that the picture could not be kept in $STATE_HOME/muralo, a file and not a folder.
expect_not_kept() {
    local how=$1 before=${2:-} said
    [ "$EXIT_STATUS" = 4 ] || fail "$how: exit status $EXIT_STATUS, not 4"
    said="muralo: the unsaved picture could not be kept in $STATE_HOME/muralo: Not a directory"
    [ -z "$before" ] || said="$before"$'\n'"$said"
    [ "$(cat "$WORK/stderr.log")" = "$said" ] ||
        fail "$how: standard error says: $(cat "$WORK/stderr.log")"
}

# File is the first title and "Save as..." its fourth item, screen rows 26-31 below it. Input
# queues in order, so the clicks need not wait for the menu to be drawn; the text box then
# covers the empty grid cell at (65, 85).
save_as() {
    click 10 5
    click 20 28
    move 150 150
    wait_pixel_changes "$WORK/box.png" 65 85 "0,0,0" "the text entry box"
}
