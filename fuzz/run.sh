#!/usr/bin/env bash
# Fuzzes the harnesses of fuzz/ in parallel for SECONDS each and prints, per harness, the
# executions, exec/s, coverage and findings of this run and of all runs so far.
#
#   fuzz/run.sh SECONDS [HARNESS[:WORKERS]...]
#
# With no HARNESS every harness listed in fuzz/CMakeLists.txt runs. The cores (FUZZ_CORES, or
# every core there is) are shared out evenly between the harnesses named, as libFuzzer's
# fork-mode workers, unless a harness is given its own number of WORKERS. Builds with clang in build-fuzz/. The corpus each harness grows is kept in
# build-fuzz/corpus/NAME and carries over to the next run; inputs that crash, time out (5 s) or
# run out of memory (2 GB) are kept in build-fuzz/findings/NAME; every run adds its figures to
# build-fuzz/runs.tsv.
set -euo pipefail

# The whole script is read before it runs: editing it while a long run goes on cannot change
# what that run does.
main() {
  cd "$(dirname "$0")/.."

  seconds=${1:?usage: fuzz/run.sh SECONDS [HARNESS[:WORKERS]...]}
  shift
  mapfile -t listed < <(sed -n 's/^muralo_fuzz_harness(\([a-z_0-9]*\) \([0-9]*\))$/\1 \2/p' fuzz/CMakeLists.txt)
  declare -A max_len
  for line in "${listed[@]}"; do max_len[${line% *}]=${line#* }; done
  declare -A asked
  harnesses=()
  for arg in "$@"; do
    harnesses+=("${arg%%:*}")
    [ "$arg" = "${arg%%:*}" ] || asked[${arg%%:*}]=${arg#*:}
  done
  [ "${#harnesses[@]}" -gt 0 ] || harnesses=("${!max_len[@]}")
  for h in "${harnesses[@]}"; do
    [ -n "${max_len[$h]:-}" ] || { echo "fuzz/run.sh: no harness $h in fuzz/CMakeLists.txt" >&2; exit 2; }
  done

  command -v clang++ >/dev/null || { echo "fuzz/run.sh: needs clang (apt-get install clang libclang-rt-14-dev)" >&2; exit 2; }
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMURALO_FUZZ=ON \
    -DMURALO_TESTS=OFF -DMURALO_SDL=OFF >/dev/null
  targets=()
  for h in "${harnesses[@]}"; do targets+=("fuzz_$h"); done
  cmake --build build-fuzz -j"${FUZZ_CORES:-$(nproc)}" --target "${targets[@]}" >/dev/null

  # Each run fuzzes its own copy of the programs and data files, so a later build (another run
  # started beside this one) never changes them under it.
  run_dir=$(mktemp -d build-fuzz/run.XXXXXX)
  trap 'rm -rf "$run_dir"' EXIT
  cp build-fuzz/6X6.BLF build-fuzz/MURALO.MNU "$run_dir/"
  for t in "${targets[@]}"; do cp "build-fuzz/fuzz/$t" "$run_dir/"; done
  export MURALO_FUZZ_DATA="$run_dir"

  cores=${FUZZ_CORES:-$(nproc)}
  workers=$((cores / ${#harnesses[@]}))
  [ "$workers" -ge 1 ] || workers=1
  logs=${FUZZ_LOGS:-build-fuzz/logs}
  mkdir -p "$logs"
  started=$(date -u +%Y-%m-%dT%H:%MZ)
  pids=()
  for h in "${harnesses[@]}"; do
    mkdir -p "build-fuzz/corpus/$h" "build-fuzz/findings/$h"
    # Fork mode goes on past a finding and counts it; the input is kept under findings/.
    "$run_dir/fuzz_$h" -fork="${asked[$h]:-$workers}" -max_total_time="$seconds" -timeout=5 \
      -rss_limit_mb=2048 -max_len="${max_len[$h]}" -ignore_crashes=1 -ignore_timeouts=1 \
      -ignore_ooms=1 -artifact_prefix="build-fuzz/findings/$h/" \
      "build-fuzz/corpus/$h" "fuzz/corpus/$h" "fuzz/regressions/$h" >"$logs/$h.log" 2>&1 &
    pids+=($!)
  done
  status=0
  for pid in "${pids[@]}"; do wait "$pid" || status=1; done

  runs=build-fuzz/runs.tsv
  [ -s "$runs" ] || printf 'date\tharness\tseconds\tworkers\texecutions\texec_per_s\tcoverage\tfeatures\tcorpus\tcrashes\ttimeouts\tooms\n' >"$runs"
  printf '%-13s %12s %9s %6s %6s %8s %14s %s\n' harness executions exec/s cov ft corpus "all runs" "crash/timeout/oom"
  for h in "${harnesses[@]}"; do
    # The last progress line of fork mode: "#EXECS: cov: C ft: F corp: N exec/s E oom/timeout/crash: O/T/C ..."
    last=$(grep -E '^#[0-9]+: cov:' "$logs/$h.log" | tail -1 || true)
    execs=$(sed -n 's/^#\([0-9]*\):.*/\1/p' <<<"$last")
    cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
    ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
    corp=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$last")
    read -r ooms timeouts crashes < <(sed -n 's/.*oom\/timeout\/crash: \([0-9]*\)\/\([0-9]*\)\/\([0-9]*\).*/\1 \2 \3/p' <<<"$last")
    took=$(sed -n 's/.* time: \([0-9]*\)s.*/\1/p' <<<"$last")
    [ -n "$execs" ] || { echo "$h: no figures (see $logs/$h.log)"; status=1; continue; }
    rate=$((execs / (${took:-1} > 0 ? took : 1)))
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$started" "$h" "$seconds" "${asked[$h]:-$workers}" \
      "$execs" "$rate" "$cov" "$ft" "$corp" "$crashes" "$timeouts" "$ooms" >>"$runs"
    total=$(awk -F'\t' -v h="$h" '$2 == h { n += $5 } END { print n + 0 }' "$runs")
    printf '%-13s %12s %9s %6s %6s %8s %14s %s\n' "$h" "$execs" "$rate" "$cov" "$ft" "$corp" "$total" \
      "$crashes/$timeouts/$ooms"
    [ "$crashes$timeouts$ooms" = 000 ] || status=1
  done
  exit "$status"
}

main "$@"
