# The toolkit as an installed library: `cmake --install` of the development files into a
# temporary prefix, then the examples built from a folder outside the tree, once through
# find_package(muralo) and once through pkg-config, and the smallest example run on a script.
# Usage: bash test_toolkit_install.sh SOURCE-DIR BUILD-DIR
set -euo pipefail
SOURCE_DIR=${1:?usage: test_toolkit_install.sh SOURCE-DIR BUILD-DIR}
BUILD_DIR=${2:?usage: test_toolkit_install.sh SOURCE-DIR BUILD-DIR}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/muralo-install.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$BUILD_DIR" --prefix "$WORK/prefix" --component dev >"$WORK/install.log" ||
    fail "cmake --install failed: $(cat "$WORK/install.log")"
[ -f "$WORK/prefix/include/muralo/graphics/graphics.h" ] || fail "no headers under include/muralo"

# A copy of the examples away from the tree, so nothing can reach the sources by a relative path.
cp -r "$SOURCE_DIR/examples" "$WORK/src"
cmake -S "$WORK/src" -B "$WORK/build" -DCMAKE_PREFIX_PATH="$WORK/prefix" \
    -DCMAKE_BUILD_TYPE=Release >"$WORK/configure.log" 2>&1 ||
    fail "configuring the examples failed: $(cat "$WORK/configure.log")"
cmake --build "$WORK/build" -j4 >"$WORK/build.log" 2>&1 ||
    fail "building the examples failed: $(tail -20 "$WORK/build.log")"

pcdir=$(dirname "$(find "$WORK/prefix" -name muralo.pc | head -1)")
[ -d "$pcdir" ] || fail "no muralo.pc installed"
# shellcheck disable=SC2046
c++ -std=c++20 "$WORK/src/hello.cpp" -o "$WORK/hello-pc" \
    $(PKG_CONFIG_PATH="$pcdir" pkg-config --cflags --libs muralo) ||
    fail "hello.cpp does not build with pkg-config's flags"

# hello draws a blue screen with a red disc in the middle, then waits for a key.
printf 'dump %s\nkey a\n' "$WORK/frame.bin" >"$WORK/hello.script"
for program in "$WORK/build/hello" "$WORK/hello-pc"; do
    rm -f "$WORK/frame.bin"
    (cd "$WORK" && "$program" --script "$WORK/hello.script") || fail "$program ended with status $?"
    [ "$(od -An -tu1 -j0 -N1 "$WORK/frame.bin" | tr -d ' ')" = 1 ] || fail "$program: corner not blue"
    [ "$(od -An -tu1 -j$((100 * 320 + 160)) -N1 "$WORK/frame.bin" | tr -d ' ')" = 40 ] ||
        fail "$program: centre not red"
done
echo PASS
