# Shared by the benchmarks of the program in a window (bench_idle.sh, bench_play.sh); source it
# from one. It makes the scratch folder `work`, starts a private Xvfb (1024 x 768, no window
# manager) with a client that stays connected so the server does not reset (about 50 ms) when a
# run's program disconnects, and ends what runs (the program at `pid`, the client, the server)
# and removes `work` on exit. Then: bench_need TOOL... (each must be installed), cpu_ticks and
# run_ns (utime + stime in clock ticks and schedstat's run time in ns of the process `pid`), hz,
# and print_medians FILE (the median of each field over the runs' lines of "NAME VALUE ...").

bench_need() {
    local t
    for t in "$@"; do
        command -v "$t" >/dev/null || { echo "$t is not installed" >&2; exit 2; }
    done
}
bench_need Xvfb xdpyinfo xev

work=$(mktemp -d)
xvfb=
pid=
keeper=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    [ -n "$keeper" ] && kill "$keeper" 2>/dev/null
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
xev -root >/dev/null 2>&1 &
keeper=$!

hz=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
run_ns() { awk '{ print $1 }' "/proc/$pid/schedstat"; }

# Every run has the same fields in the same order.
print_medians() {
    awk '{ for (i = 1; i < NF; i += 2) { name[i] = $i; v[i, NR] = $(i + 1) } n = NR; f = NF }
        END {
            printf "median of %d:", n
            for (i = 1; i < f; i += 2) {
                for (r = 1; r <= n; r++) s[r] = v[i, r]
                for (a = 1; a <= n; a++) for (b = a + 1; b <= n; b++) if (s[b] + 0 < s[a] + 0) { t = s[a]; s[a] = s[b]; s[b] = t }
                printf " %s %s", name[i], s[int((n + 1) / 2)]
            }
            print ""
        }' "$1"
}
