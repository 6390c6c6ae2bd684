#!/usr/bin/env bash
# Plots what the whole-picture tools cost against the picture's size: runs the benchmark
# program's tool cases (bench/bench_tools.cpp) once per build given, keeps their CSV, and draws
# one panel per tool with one line per build. Measures; asserts nothing.
#
#   tools/bench_plot.sh [-o OUT.png] [-r REPETITIONS] [-t SECONDS] [LABEL=PATH-TO-muralo_bench ...]
#
# Default: one build, now=build/muralo_bench; 5 repetitions of at least 0.1 s each, medians;
# docs/bench-tools.png.
# Needs gnuplot (Debian: gnuplot-nox). The figures stay beside the picture, as OUT-LABEL.csv
# (OUT without .png): tool, size, median CPU time in µs.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
out=$here/docs/bench-tools.png
reps=5
min_time=0.1
while getopts o:r:t: opt; do
    case $opt in
    o) out=$OPTARG ;;
    r) reps=$OPTARG ;;
    t) min_time=$OPTARG ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ "$#" -gt 0 ] || set -- "now=$here/build/muralo_bench"
command -v gnuplot >/dev/null || { echo "gnuplot is not installed" >&2; exit 2; }

tools=(repaint replace envelop highlight spill)
labels=()
for pair in "$@"; do
    label=${pair%%=*}
    bench=${pair#*=}
    [ -x "$bench" ] || { echo "no benchmark program at $bench" >&2; exit 2; }
    csv=${out%.png}-$label.csv
    # Google Benchmark's CSV: name,iterations,real_time,cpu_time,time_unit,... The median rows
    # are named BM_tool/size_median.
    "$bench" --benchmark_filter="^BM_($(IFS='|'; echo "${tools[*]}"))/" \
        --benchmark_repetitions="$reps" --benchmark_min_time="$min_time" \
        --benchmark_report_aggregates_only=true \
        --benchmark_format=csv 2>/dev/null |
        awk -F, '/_median"?,/ {
            gsub(/"/, "", $1); split($1, p, "/"); sub(/^BM_/, "", p[1]); sub(/_median$/, "", p[2])
            f = $5 == "ns" ? 0.001 : $5 == "ms" ? 1000 : 1
            printf "%s %s %.3f\n", p[1], p[2], $4 * f }' >"$csv"
    [ -s "$csv" ] || { echo "$bench gave no tool figures" >&2; exit 1; }
    labels+=("$label")
done

script="set terminal pngcairo size 1200,700 font ',10'; set output '$out';"
script+=" set multiplot layout 2,3 title 'Whole-picture tools: CPU time per use against picture size (n x n)';"
script+=" set xlabel 'picture size n'; set ylabel 'µs'; set key top left; set grid; set yrange [0:*];"
for tool in "${tools[@]}"; do
    plots=()
    for label in "${labels[@]}"; do
        plots+=("'< awk \"\\\$1 == \\\"$tool\\\"\" ${out%.png}-$label.csv' using 2:3 with linespoints title '$label'")
    done
    script+=" set title '$tool'; plot $(IFS=,; echo "${plots[*]}");"
done
script+=" unset multiplot"
gnuplot -e "$script"
echo "wrote $out"
