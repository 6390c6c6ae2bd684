# Eight editors, each with a changed picture, signalled at the same moment (as a session's end
# signals every program in it), keep eight pictures in the one state folder they share: eight
# files, each named by its own editor, none written over by another that ended in the same
# second. Fifty times, the picture changed afresh each time.
. "$(dirname "$0")/lib.sh"

editors=8
rounds=50
# At --scale 1 each window is 320 x 200: three to a row on the 1024 x 768 screen.
window_x() { echo $((($1 % 3) * 340)); }
window_y() { echo $((($1 / 3) * 220)); }
white=255,255,255 # colour 15, the first drawing colour

# The screen as raw RGB bytes in FILE, and the colour of its pixel (X, Y) as "r,g,b".
shoot_screen() { xwd -root -silent | convert xwd:- -depth 8 rgb:"$1"; }
screen_pixel() {
    od -An -tu1 -j $((($3 * 1024 + $2) * 3)) -N3 "$1" | awk '{ print $1 "," $2 "," $3 }'
}

# True when every editor's window shows its painted pixel, the picture's (3, 4).
all_painted() {
    local i
    shoot_screen "$WORK/screen.rgb"
    for ((i = 0; i < editors; i++)); do
        [ "$(screen_pixel "$WORK/screen.rgb" $(($(window_x $i) + 223)) $(($(window_y $i) + 99)))" = "$white" ] ||
            return 1
    done
}

# The window of the editor with process id PID, in WINDOW.
window_of() {
    WINDOW=$(xdotool search --all --onlyvisible --pid "$1" --name "$(window_title)" 2>/dev/null | head -1) &&
        [ -n "$WINDOW" ]
}

start_x
reference=
declare -a pids
for ((round = 1; round <= rounds; round++)); do
    STATE_HOME=$WORK/state-$round
    for ((i = 0; i < editors; i++)); do
        mkdir -p "$WORK/e$i"
        (cd "$WORK/e$i" && exec env --default-signal=INT,TERM,HUP XDG_STATE_HOME="$STATE_HOME" "$MURALO" --scale 1 2>stderr.log) &
        pids[i]=$!
    done
    # Each window to its place, and a click of the pencil on grid cell (3, 4).
    for ((i = 0; i < editors; i++)); do
        wait_until 20 window_of "${pids[i]}" || fail "round $round: editor $i has no window: $(cat "$WORK/e$i/stderr.log")"
        xdotool windowmove --sync "$WINDOW" "$(window_x $i)" "$(window_y $i)"
        xdotool mousemove --window "$WINDOW" 32 50 click 1
    done
    wait_until 10 all_painted || fail "round $round: not every editor painted its pixel"
    kill -TERM "${pids[@]}"
    for ((i = 0; i < editors; i++)); do
        status=0
        wait "${pids[i]}" || status=$?
        [ "$status" = 0 ] || fail "round $round: editor $i ended with status $status: $(cat "$WORK/e$i/stderr.log")"
    done
    files=("$STATE_HOME"/muralo/unsaved-*.png)
    [ "${#files[@]}" = "$editors" ] ||
        fail "round $round: $editors editors kept ${#files[@]} files: $(ls "$STATE_HOME/muralo" | tr '\n' ' ')"
    # The same picture makes the same file: the first one kept is read, the others compared.
    if [ -z "$reference" ]; then
        reference=$WORK/reference.png
        cp "${files[0]}" "$reference"
        got=$(convert "$reference" txt:- | awk -F'[:,() ]+' 'NR > 1 && !/#000000/ {
            print $1 "," $2 (/#FFFFFF/ ? "" : " not white") }')
        [ "$got" = "3,4" ] || fail "the first file kept holds, beside black: $got"
    fi
    for f in "${files[@]}"; do
        cmp -s "$f" "$reference" || fail "round $round: $f is not the picture"
    done
    # Each editor named the file it kept, and no two the same.
    named=$(for ((i = 0; i < editors; i++)); do sed -n 's/^muralo: the unsaved picture was kept in //p' "$WORK/e$i/stderr.log"; done | sort -u | wc -l)
    [ "$named" = "$editors" ] || fail "round $round: the editors named $named different files"
done
echo "PASS"
