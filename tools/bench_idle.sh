#!/usr/bin/env bash
# What the editor costs while nobody touches it, and while the pointer moves over it: starts
# it in a window on a private Xvfb, lets it settle, then reads its CPU time from /proc over a
# quiet phase and a phase of pointer motion (xdotool), and prints both in % of one core with
# its memory and thread count. Measures; asserts nothing.
#
#   tools/bench_idle.sh [PATH-TO-MURALO] [IDLE-SECONDS] [MOTION-SECONDS]
#
# Defaults: build/muralo, 10 s idle, 5 s motion (0 skips it). Needs Xvfb, xdotool, xdpyinfo.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
muralo=${1:-$here/build/muralo}
idle_s=${2:-10}
motion_s=${3:-5}
[ -x "$muralo" ] || { echo "no program at $muralo (build it first)" >&2; exit 2; }
for t in Xvfb xdotool xdpyinfo; do
    command -v "$t" >/dev/null || { echo "$t is not installed" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb=
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

n=$((300 + $$ % 300))
while [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=":$n" SDL_AUDIODRIVER=dummy
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done

(cd "$work" && exec "$muralo" --scale 3 >/dev/null 2>&1) &
pid=$!
win=
for _ in $(seq 100); do
    win=$(xdotool search --onlyvisible --name '^muralo$' 2>/dev/null | head -1) && [ -n "$win" ] && break
    sleep 0.05
done
[ -n "$win" ] || { echo "no window appeared" >&2; exit 1; }
sleep 2 # settle: start-up drawing done, the host in its long-idle sleep

hz=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
run_ns() { awk '{ print $1 }' "/proc/$pid/schedstat"; }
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

# A Lissajous path over the inner part of the window, about 100 moves a second.
wiggle() {
    local steps=$((motion_s * 100)) args=() i x y
    for ((i = 0; i < steps; i++)); do
        x=$(awk -v i="$i" 'BEGIN { printf "%d", 480 + 380 * sin(i / 23) }')
        y=$(awk -v i="$i" 'BEGIN { printf "%d", 300 + 230 * sin(i / 31) }')
        args+=(mousemove --window "$win" "$x" "$y" sleep 0.01)
    done
    xdotool "${args[@]}"
}

read -r idle idle_fine < <(measure sleep "$idle_s")
rss=$(awk '/VmRSS/ { print $2 }' "/proc/$pid/status")
threads=$(awk '/Threads/ { print $2 }' "/proc/$pid/status")
echo "idle CPU over ${idle_s} s: ${idle} % of a core (schedstat ${idle_fine} %)"
echo "RSS: $((rss / 1024)) MiB, threads: $threads"
if [ "$motion_s" -gt 0 ]; then
    read -r mov mov_fine < <(measure wiggle)
    echo "CPU with the pointer moving for ${motion_s} s: ${mov} % of a core (schedstat ${mov_fine} %)"
fi
