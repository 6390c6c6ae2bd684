#!/usr/bin/env bash
# Play in a window on a private Xvfb, measured as a whole process: 16 frames of 100 x 100 played
# at 60 a second for PLAY-SECONDS, then held with Space for PAUSE-SECONDS. Prints, per run and as
# medians: the presents and the frame changes they showed against the frames due, the frames
# skipped, the interval between presents (mean, median, p95, min and max, in ms), the CPU in % of
# one core over each phase (utime + stime from /proc/PID/stat, and the finer schedstat), and,
# while paused, the presents and the times the process woke. Measures; asserts nothing.
#
#   tools/bench_play.sh [BUILD-DIR] [PLAY-SECONDS] [PAUSE-SECONDS] [RUNS]
#
# Defaults: build, 10 s, 10 s, 1 run. Needs Xvfb, xdotool, xdpyinfo, xev, perl (a monotonic
# clock) and Debian's Python with PIL (python3-pil, to draw the frames).
#
# The presents come from the host's own log (MURALO_PRESENT_LOG: the time of each present and a
# hash of the frame buffer it showed). The frames are told apart by that hash, in the order
# they first showed; a present that shows the frame after the one before is a frame change, one
# that goes further skipped the frames between. The window is 960 x 600 (--scale 3), so a frame
# of 100 x 100 is a 300 x 300 update, and there is no window manager.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$here/build}")
play_s=${2:-10}
pause_s=${3:-10}
runs=${4:-1}
muralo=$build/muralo
convert=$build/muralo-convert
[ -x "$muralo" ] && [ -x "$convert" ] || { echo "no muralo in $build (build it first)" >&2; exit 2; }
# shellcheck source=tools/bench_window.sh
. "$here/tools/bench_window.sh"
bench_need xdotool perl /usr/bin/python3

# ---- The picture: 16 frames of 100 x 100 at 60 frames a second ----------------------------
# Each frame a bar of its own column and colour over a frame-numbered band, so no two are alike.
/usr/bin/python3 - "$work/strip.png" <<'EOF'
import sys
from PIL import Image
im = Image.new('P', (1600, 100))
im.putpalette([c for n in range(256) for c in ((n * 37) % 256, (n * 91) % 256, (n * 53) % 256)])
px = im.load()
for f in range(16):
    for y in range(100):
        for x in range(100):
            bar = 6 * f <= x < 6 * f + 10
            px[100 * f + x, y] = 1 + f if bar else (17 + (x + y + f) % 32 if y > 80 else 0)
im.save(sys.argv[1])
EOF
"$convert" sheet "$work/strip.png" "$work/cut.png" --frame 100x100 >/dev/null

# Screen position of LABEL's menu title and of the item, as the menu file lays them out: titles
# from x = 3, each its length and one more glyph of 6 pixels; items 6 rows apart from row 9.
menu_at() {
    awk -v want="$1" '
        { sub(/\r$/, ""); line[NR] = $0 }
        END {
            i = 2; x = 3
            for (m = 0; m < line[1] + 0; m++) {
                title = line[i++]; items = line[i++] + 0
                for (k = 1; k <= items; k++)
                    if (line[i++] == want) { printf "%d %d %d %d\n", x + 3, 3, x + 5, 11 + 6 * (k - 1); exit 0 }
                x += 6 * (length(title) + 1)
            }
            exit 1
        }' "$here/data/MURALO.MNU"
}

# The play rate set to 60 through the script host, and saved: the box starts at 8, counts the
# pointer's way to the menu item as a step up, and wraps past 60.
read -r tx ty ix iy < <(menu_at "Play Rate")
read -r sx sy ax ay < <(menu_at "Save as...")
{
    echo "key enter" # the offer to fit the grid to the frames
    echo "click $tx $ty"
    echo "click $ix $iy"
    for _ in $(seq 51); do echo "key up"; done
    echo "key enter"
    echo "click $sx $sy"
    echo "click $ax $ay"
    echo "type play60.png"
    echo "key enter"
} >"$work/rate.script"
(cd "$work" && XDG_STATE_HOME="$work/state" "$muralo" --script rate.script cut.png >/dev/null)
# The frames chunk: its version, the frame count, width and height, then the rate.
rate=$(/usr/bin/python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); print(d[d.index(b"muFR") + 4 + 7])' \
    "$work/play60.png" 2>/dev/null || true)
[ "$rate" = 60 ] || { echo "could not make the picture of 16 frames at 60 a second" >&2; exit 1; }

# ---- The window --------------------------------------------------------------------------
mono_ns() { perl -MTime::HiRes=clock_gettime,CLOCK_MONOTONIC -e 'printf "%d", clock_gettime(CLOCK_MONOTONIC) * 1e9'; }
wakes() { awk '/^voluntary_ctxt_switches/ { v = $2 } /^nonvoluntary_ctxt_switches/ { n = $2 } END { print v + n }' "/proc/$pid/status"; }

# Over SECONDS of sleep: "<start ns> <end ns> <% from utime+stime> <% from schedstat> <wakes>".
measure() {
    local t0 c0 s0 w0 t1 c1 s1 w1
    t0=$(mono_ns); c0=$(cpu_ticks); s0=$(run_ns); w0=$(wakes)
    sleep "$1"
    t1=$(mono_ns); c1=$(cpu_ticks); s1=$(run_ns); w1=$(wakes)
    awk -v a="$t0" -v b="$t1" -v c=$((c1 - c0)) -v s=$((s1 - s0)) -v w=$((w1 - w0)) -v hz="$hz" \
        'BEGIN { t = b - a; printf "%s %s %.2f %.3f %d\n", a, b, 100 * c / hz / (t / 1e9), 100 * s / t, w }'
}

results=$work/results
for ((r = 1; r <= runs; r++)); do
    rm -rf "$work/state" "$work/presents"
    (cd "$work" && exec env MURALO_PRESENT_LOG="$work/presents" XDG_STATE_HOME="$work/state" \
        "$muralo" --scale 3 play60.png >/dev/null 2>"$work/stderr") &
    pid=$!
    win=
    for _ in $(seq 200); do
        win=$(xdotool search --onlyvisible --name '(^| - )muralo$' 2>/dev/null | head -1) && [ -n "$win" ] && break
        sleep 0.02
    done
    [ -n "$win" ] || { echo "no window appeared" >&2; cat "$work/stderr" >&2; exit 1; }
    xdotool mousemove --window "$win" 1 1
    xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
    sleep 1
    xdotool key Return # the offer to fit the grid to the frames
    sleep 1
    read -r tx ty ix iy < <(menu_at "Play")
    xdotool mousemove --window "$win" $((tx * 3 + 1)) $((ty * 3 + 1)) click 1
    sleep 0.3
    xdotool mousemove --window "$win" $((ix * 3 + 1)) $((iy * 3 + 1)) click 1
    sleep 1 # the frames under way
    read -r p0 p1 play play_fine play_wakes < <(measure "$play_s")
    xdotool key space
    sleep 1 # the last frame shown, the host asleep
    read -r q0 q1 paused paused_fine paused_wakes < <(measure "$pause_s")
    xdotool key Escape # Play ends
    sleep 0.5
    xdotool key Escape # and the program
    wait "$pid" 2>/dev/null || true
    pid=
    line=$(/usr/bin/python3 - "$work/presents" "$p0" "$p1" "$q0" "$q1" <<'EOF'
import statistics, sys
path, p0, p1, q0, q1 = sys.argv[1], *map(int, sys.argv[2:])
log = [(int(t), h) for t, h in (l.split() for l in open(path))]
play = [(t, h) for t, h in log if p0 <= t <= p1]
# The frames in the order they showed: the first 16 pictures of the phase.
order = {}
for t, h in play:
    if h not in order and len(order) < 16:
        order[h] = len(order)
changes = skipped = repeats = 0
for (_, a), (_, b) in zip(play, play[1:]):
    step = (order.get(b, -99) - order.get(a, -99)) % 16
    changes += step != 0
    skipped += max(step - 1, 0)
    repeats += step == 0
gaps = sorted((b - a) / 1e6 for (a, _), (b, _) in zip(play, play[1:]))
p95 = gaps[min(len(gaps) - 1, int(0.95 * len(gaps)))]
due = (p1 - p0) / 1e9 * 60
print(f"presents {len(play)} due {due:.0f} changes {changes} skipped {skipped} repeats {repeats}"
      f" interval_mean {(play[-1][0] - play[0][0]) / 1e6 / (len(play) - 1):.2f}"
      f" interval_median {statistics.median(gaps):.2f} interval_p95 {p95:.2f}"
      f" interval_min {gaps[0]:.2f} interval_max {gaps[-1]:.2f}"
      f" paused_presents {sum(1 for t, _ in log if q0 <= t <= q1)}")
EOF
)
    line+=" play_cpu $play play_sched $play_fine play_wakes $play_wakes"
    line+=" paused_cpu $paused paused_sched $paused_fine paused_wakes $paused_wakes"
    echo "run $r: $line"
    echo "$line" >>"$results"
done

print_medians "$results"
