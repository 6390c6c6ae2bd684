#!/usr/bin/env bash
# Measures replays (nothing is asserted): a recording of ten minutes of drawing made into a
# time-lapse by muralo-convert replay2gif, and replayed exactly by the script host; and a
# recording of 20 s replayed in a window under Xvfb at --speed 1 and --speed 4.
#
#   tools/bench_replay.sh [BUILD-DIR]     (default: build)
#
# The ten minutes are made, not drawn by hand: a script of strokes, airbrush bursts over ticks,
# colours and menus as busy as a person drawing (a pointer move every 20 ms of a stroke, 18
# ticks a second), run by the script host with --record, its times then spread over 600 s.
set -euo pipefail
BUILD=$(cd "${1:-build}" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/muralo-bench-replay.XXXXXX")
trap 'rm -rf "$WORK"; [ -z "${XVFB:-}" ] || kill "$XVFB" 2>/dev/null || true' EXIT
cd "$WORK"

# Seconds, with milliseconds, that COMMAND takes.
timed() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    echo "$(((end - start) / 1000000)) ms"
}

# A recording of about SECONDS of drawing, into FILE.
make_recording() {
    local seconds=$1 file=$2
    awk -v seconds="$seconds" 'BEGIN {
        srand(7)
        # A stroke of 2 s: 100 moves; then an airbrush burst of 1 s: 18 ticks; a colour, a
        # tool from the menu now and then.
        for (t = 0; t < seconds; t += 3) {
            printf "click %d %d\n", 221 + int(rand() * 78), 6 + int(rand() * 78)
            printf "click 36 3\nclick 38 %d\n", (int(t / 3) % 2 == 0) ? 11 : 23
            x = 10 + int(rand() * 180); y = 20 + int(rand() * 150)
            printf "move %d %d\ndown\n", x, y
            for (k = 0; k < 100; ++k) {
                x += int(rand() * 5) - 2; y += int(rand() * 5) - 2
                if (x < 6) x = 6; if (x > 196) x = 196; if (y < 16) y = 16; if (y > 174) y = 174
                printf "move %d %d\n", x, y
                if (k % 6 == 0) print "tick"
            }
            print "up"
            print "tick"
        }
    }' >draw.script
    env -u DISPLAY "$BUILD/muralo" --script draw.script --record raw.rec
    local last
    last=$(awk '/^at [0-9]+ [0-9]+$/ { p = $2 } END { print p }' raw.rec)
    awk -v last="$last" -v ms="$((seconds * 1000))" \
        '/^at [0-9]+ [0-9]+$/ { $3 = int($2 * ms / last) } { print }' raw.rec >"$file"
}

make_recording 600 ten-minutes.rec
echo "a recording of ten minutes: $(wc -l <ten-minutes.rec) lines, $(($(stat -c %s ten-minutes.rec) / 1024)) KiB," \
    "$(grep -c '^at ' ten-minutes.rec) polls with input"
echo "replay2gif (the whole screen, 10 a second): $(timed "$BUILD/muralo-convert" replay2gif ten-minutes.rec all.gif)," \
    "$(($(stat -c %s all.gif) / 1024)) KiB"
echo "replay2gif --picture --scale 4:          $(timed "$BUILD/muralo-convert" replay2gif ten-minutes.rec pic.gif --picture --scale 4)," \
    "$(($(stat -c %s pic.gif) / 1024)) KiB"
echo "muralo --script (the exact replay):      $(timed env -u DISPLAY "$BUILD/muralo" --script ten-minutes.rec)"

if command -v Xvfb >/dev/null; then
    make_recording 20 twenty-seconds.rec
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>display >/dev/null 2>&1 &
    XVFB=$!
    for _ in $(seq 100); do grep -qs '^[0-9]' display && break; sleep 0.05; done
    export DISPLAY=":$(head -1 display)" SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11
    for speed in 1 4; do
        echo "muralo --replay (20 s) --speed $speed:       $(timed "$BUILD/muralo" --replay twenty-seconds.rec --speed "$speed" --scale 2)"
    done
fi
