#!/usr/bin/env bash
# Sets up what is missing, builds with warnings as errors, and runs every test: unit tests,
# end-to-end sessions through the script host, the real window under Xvfb and the replay of the
# fuzz corpora; then all of them again in the build under AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh --test
(cd build && ctest --output-on-failure -j"${MURALO_JOBS:-$(nproc)}" "$@")
# The sanitizer build: any report fails its test. Only third-party leaks are suppressed, each
# with its reason in the file.
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0
cd build-asan
ctest --output-on-failure -j"${MURALO_JOBS:-$(nproc)}" "$@"
