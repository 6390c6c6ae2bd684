# The set-up script on a machine where the user is not root and has no sudo: with packages
# missing it names the exact apt-get line to run as root and stops, installing nothing.
# Usage: bash test_setup_without_sudo.sh SOURCE-DIR
set -euo pipefail
SOURCE_DIR=${1:?usage: test_setup_without_sudo.sh SOURCE-DIR}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/muralo-setup.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A PATH with the few tools the script needs, an `id` that says uid 1000, a dpkg-query that
# knows no package, and no sudo; apt-get records that it was called.
mkdir "$WORK/bin"
for t in bash dirname grep; do ln -s "$(command -v "$t")" "$WORK/bin/$t"; done
printf '#!/bin/sh\necho 1000\n' >"$WORK/bin/id"
printf '#!/bin/sh\nexit 1\n' >"$WORK/bin/dpkg-query"
printf '#!/bin/sh\ntouch "%s/apt-called"\n' "$WORK" >"$WORK/bin/apt-get"
chmod +x "$WORK/bin/id" "$WORK/bin/dpkg-query" "$WORK/bin/apt-get"

status=0
env -i PATH="$WORK/bin" bash "$SOURCE_DIR/scripts/setup.sh" >"$WORK/out" 2>"$WORK/err" || status=$?
[ "$status" = 1 ] || fail "status $status, expected 1"
[ ! -e "$WORK/apt-called" ] || fail "apt-get was run"
grep -q '^  apt-get update && apt-get install -y --no-install-recommends build-essential cmake ' \
    "$WORK/err" || fail "no apt-get line for root: $(cat "$WORK/err")"
grep -q 'install them as root' "$WORK/err" || fail "no advice: $(cat "$WORK/err")"
if grep -q 'sudo: command not found' "$WORK/err"; then fail "sudo was tried"; fi
echo PASS
