#!/usr/bin/env bash
# What the editor costs as a whole process in a window on a private Xvfb: how soon it shows
# its screen, its memory and threads, its CPU while nobody touches it, while the pointer moves
# over it and while the pencil is dragged over the grid, and how long it takes to exit on
# SIGTERM and, started again, when its window is closed. Runs it RUNS times and prints each
# run and the medians. Measures; asserts nothing.
#
#   tools/bench_idle.sh [PATH-TO-MURALO] [IDLE-SECONDS] [MOTION-SECONDS] [RUNS]
#
# Defaults: build/muralo, 10 s idle, 5 s motion and 5 s drag (0 skips both), 1 run.
# Needs Xvfb, xdotool, xdpyinfo, xev, perl (for a monotonic clock), and a C compiler with the
# Xlib headers for tools/send_close.c (without them the close is not measured).
#
# Start-up comes from the marks the program prints when PROBE_T0_NS holds the time of its exec
# (CLOCK_MONOTONIC, ns): SDL_Init, window, first frame. The time is taken just before the exec,
# so it is late by a fork of env, about a millisecond. CPU is utime + stime from /proc in % of
# one core (10 ms ticks), and the finer schedstat figure beside it. Motion and drag are chains
# of xdotool moves 10 ms apart, about 95 a second. There is no window manager: the close is
# the message one sends when its close button is pressed (WM_DELETE_WINDOW), timed from when
# the server has it to the end of the process; SIGTERM from the kill to the end.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
muralo=$(realpath "${1:-$here/build/muralo}")
idle_s=${2:-10}
motion_s=${3:-5}
runs=${4:-1}
[ -x "$muralo" ] || { echo "no program at $muralo (build it first)" >&2; exit 2; }
# shellcheck source=tools/bench_window.sh
. "$here/tools/bench_window.sh"
bench_need xdotool perl

closer=$work/send_close
cc -O2 -o "$closer" "$here/tools/send_close.c" -lX11 2>/dev/null || closer=

now_ns() { date +%s%N; }

# Prints "<% of a core from utime+stime> <% from schedstat>" over the phase run by "$@".
measure() {
    local t0 c0 s0 t1 c1 s1
    t0=$(now_ns); c0=$(cpu_ticks); s0=$(run_ns)
    "$@"
    t1=$(now_ns); c1=$(cpu_ticks); s1=$(run_ns)
    awk -v c=$((c1 - c0)) -v s=$((s1 - s0)) -v t=$((t1 - t0)) -v hz="$hz" \
        'BEGIN { printf "%.2f %.3f\n", 100 * c / hz / (t / 1e9), 100 * s / t }'
}

# A Lissajous path over the rectangle x0..x1, y0..y1 of the window, one move per 10 ms.
moves() {
    local x0=$1 y0=$2 x1=$3 y1=$4 args=() i
    for ((i = 0; i < motion_s * 100; i++)); do
        args+=(mousemove --window "$win"
            $(awk -v i="$i" -v a="$x0" -v b="$y0" -v c="$x1" -v d="$y1" 'BEGIN {
                printf "%d %d", (a + c) / 2 + (c - a) / 2 * sin(i / 23),
                    (b + d) / 2 + (d - b) / 2 * sin(i / 31) }')
            sleep 0.01)
    done
    printf '%s\n' "${args[@]}" >"$work/moves"
}
wiggle() { xargs -d '\n' -a "$work/moves" xdotool; }
# The pencil, the tool the editor starts with, held down along the same kind of path.
drag() {
    xdotool mousemove --window "$win" "$drag_x" "$drag_y" mousedown 1
    xargs -d '\n' -a "$work/drag" xdotool
    xdotool mouseup 1
}

# Starts the program in a fresh home and waits for its window ("muralo", or "DOCUMENT -
# muralo" once it names the picture it works on): pid and win.
start() {
    rm -rf "$work/home" && mkdir -p "$work/home"
    # A state folder of the run's own: a run ended by SIGTERM keeps its picture, and the next
    # start would offer it (the close would then answer that question instead of quitting), in
    # the user's own folder besides.
    (cd "$work/home" && exec env XDG_STATE_HOME="$work/home/state" PROBE_T0_NS="$(perl -MTime::HiRes=clock_gettime,CLOCK_MONOTONIC \
        -e 'printf "%d", clock_gettime(CLOCK_MONOTONIC) * 1e9')" \
        "$muralo" --scale 3 >/dev/null 2>"$work/stderr") &
    pid=$!
    win=
    for _ in $(seq 200); do
        win=$(xdotool search --onlyvisible --name '(^| - )muralo$' 2>/dev/null | head -1) && [ -n "$win" ] && break
        sleep 0.02
    done
    [ -n "$win" ] || { echo "no window appeared" >&2; cat "$work/stderr" >&2; exit 1; }
}
ms_between() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b - a) * 1000 }'; }

results=$work/results
for ((r = 1; r <= runs; r++)); do
    start
    sleep 2 # settle: start-up drawing done, the host in its idle sleep
    mark() { awk -v l="$1" '$0 ~ ": " l " [0-9.]+ ms after exec" { v = $(NF - 3) } END { print v == "" ? "-" : v }' "$work/stderr"; }
    line="init $(mark SDL_Init) window $(mark window) frame $(mark 'first frame')"
    line+=" rss_mib $(awk '/VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status")"
    line+=" threads $(awk '/Threads/ { print $2 }' "/proc/$pid/status")"
    read -r idle idle_fine < <(measure sleep "$idle_s")
    line+=" idle $idle idle_sched $idle_fine"
    if [ "$motion_s" -gt 0 ]; then
        eval "$(xdotool getwindowgeometry --shell "$win")"
        moves $((WIDTH / 10)) $((HEIGHT / 10)) $((WIDTH * 9 / 10)) $((HEIGHT * 9 / 10))
        read -r mov mov_fine < <(measure wiggle)
        # The grid: the left 60 % of the window below the menu bar.
        moves $((WIDTH * 5 / 100)) $((HEIGHT * 12 / 100)) $((WIDTH * 58 / 100)) $((HEIGHT * 84 / 100))
        drag_x=$((WIDTH * 63 / 200)) drag_y=$((HEIGHT * 96 / 200))
        mv "$work/moves" "$work/drag"
        read -r drg drg_fine < <(measure drag)
        line+=" motion $mov motion_sched $mov_fine drag $drg drag_sched $drg_fine"
    fi
    t0=$EPOCHREALTIME
    kill -TERM "$pid"
    wait "$pid" 2>/dev/null || true
    t1=$EPOCHREALTIME
    pid=
    line+=" sigterm_ms $(ms_between "$t0" "$t1")"
    if [ -n "$closer" ]; then
        start
        sleep 1
        t0=$("$closer" "$win")
        wait "$pid" 2>/dev/null || true
        t1=$EPOCHREALTIME
        pid=
        line+=" close_ms $(ms_between "$t0" "$t1")"
    fi
    echo "run $r: $line"
    echo "$line" >>"$results"
done

print_medians "$results"
