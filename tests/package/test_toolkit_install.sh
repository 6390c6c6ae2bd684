# The toolkit as an installed library, used from outside the tree:
# 1. this build installed into a temporary prefix; its headers are the public ones only: every
#    file under include/ is include/muralo/NAME.h, each compiles alone in a translation unit of
#    its own, and none names a test-access or internal symbol;
# 2. a consumer project (consumer/ beside this script) built with find_package(muralo
#    COMPONENTS toolkit) and with pkg-config, including only <muralo/...>, and run;
# 3. the toolkit built alone (MURALO_EDITOR=OFF) and installed, the examples built against it
#    from a copy outside the tree, hello run on a script and the game's scripted round played.
# Usage: bash test_toolkit_install.sh SOURCE-DIR BUILD-DIR
set -euo pipefail
SOURCE_DIR=${1:?usage: test_toolkit_install.sh SOURCE-DIR BUILD-DIR}
BUILD_DIR=${2:?usage: test_toolkit_install.sh SOURCE-DIR BUILD-DIR}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/muralo-install.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
HERE=$(cd "$(dirname "$0")" && pwd)

# ---- 1. The installed headers --------------------------------------------------------------
PREFIX=$WORK/prefix
cmake --install "$BUILD_DIR" --prefix "$PREFIX" >"$WORK/install.log" ||
    fail "cmake --install failed: $(cat "$WORK/install.log")"
[ -f "$PREFIX/include/muralo/muralo.h" ] || fail "no include/muralo/muralo.h"
stray=$(cd "$PREFIX/include" && find . -type f ! -path './muralo/*.h' -o -type f -path './muralo/*/*')
[ -z "$stray" ] || fail "installed beside the public headers: $stray"
for header in "$PREFIX"/include/muralo/*.h; do
    name=muralo/$(basename "$header")
    printf '#include <%s>\n' "$name" >"$WORK/alone.cpp"
    c++ -std=c++20 -Wall -Wextra -Werror -fsyntax-only -I"$PREFIX/include" "$WORK/alone.cpp" \
        2>"$WORK/alone.log" || fail "<$name> does not compile alone: $(head -5 "$WORK/alone.log")"
done
private=$(grep -lE 'test_access|testing::|_internal|machine\.h|devices\.h|"(pc|editor|host)/' \
    "$PREFIX"/include/muralo/*.h || true)
[ -z "$private" ] || fail "installed headers name private or test-only code: $private"

# ---- 2. A consumer of the toolkit alone ------------------------------------------------------
cp -r "$HERE/consumer" "$WORK/consumer"
cmake -S "$WORK/consumer" -B "$WORK/consumer-build" -DCMAKE_PREFIX_PATH="$PREFIX" \
    -DCMAKE_BUILD_TYPE=Release >"$WORK/consumer.log" 2>&1 ||
    fail "configuring the consumer failed: $(cat "$WORK/consumer.log")"
cmake --build "$WORK/consumer-build" >>"$WORK/consumer.log" 2>&1 ||
    fail "building the consumer failed: $(tail -20 "$WORK/consumer.log")"
pcdir=$(dirname "$(find "$PREFIX" -name muralo.pc | head -1)")
[ -d "$pcdir" ] || fail "no muralo.pc installed"
# shellcheck disable=SC2046
c++ -std=c++20 "$WORK/consumer/consumer.cpp" -o "$WORK/consumer-pc" \
    $(PKG_CONFIG_PATH="$pcdir" pkg-config --cflags --libs muralo) ||
    fail "the consumer does not build with pkg-config's flags"
for program in "$WORK/consumer-build/consumer" "$WORK/consumer-pc"; do
    "$program" "$PREFIX/share/muralo" >"$WORK/run.log" || fail "$program: $(cat "$WORK/run.log")"
done

# ---- 3. The toolkit alone, and the examples on it --------------------------------------------
cmake -S "$SOURCE_DIR" -B "$WORK/alone" -DMURALO_EDITOR=OFF -DCMAKE_BUILD_TYPE=Release \
    >"$WORK/alone-configure.log" 2>&1 ||
    fail "configuring the toolkit alone failed: $(tail -20 "$WORK/alone-configure.log")"
cmake --build "$WORK/alone" -j4 >"$WORK/alone-build.log" 2>&1 ||
    fail "building the toolkit alone failed: $(tail -20 "$WORK/alone-build.log")"
[ ! -e "$WORK/alone/muralo" ] || fail "the toolkit alone built the editor"
ALONE=$WORK/alone-prefix
cmake --install "$WORK/alone" --prefix "$ALONE" >"$WORK/alone-install.log" ||
    fail "installing the toolkit alone failed"
# Every object of the library links without the editor.
printf 'int main() { return 0; }\n' >"$WORK/empty.cpp"
c++ "$WORK/empty.cpp" -o "$WORK/whole" -Wl,--whole-archive "$ALONE"/lib*/libmuralo.a \
    -Wl,--no-whole-archive -lpng 2>"$WORK/whole.log" ||
    fail "the toolkit needs more than itself: $(head -5 "$WORK/whole.log")"

# A copy of the examples away from the tree, so nothing can reach the sources by a relative path.
cp -r "$SOURCE_DIR/examples" "$WORK/src"
cmake -S "$WORK/src" -B "$WORK/build" -DCMAKE_PREFIX_PATH="$ALONE" \
    -DCMAKE_INSTALL_PREFIX="$ALONE" -DCMAKE_BUILD_TYPE=Release >"$WORK/configure.log" 2>&1 ||
    fail "configuring the examples failed: $(cat "$WORK/configure.log")"
cmake --build "$WORK/build" -j4 >"$WORK/build.log" 2>&1 ||
    fail "building the examples failed: $(tail -20 "$WORK/build.log")"

# hello draws a blue screen with a red disc in the middle, then waits for a key.
printf 'dump %s\nkey a\n' "$WORK/frame.bin" >"$WORK/hello.script"
(cd "$WORK" && "$WORK/build/hello" --script "$WORK/hello.script") || fail "hello ended with status $?"
[ "$(od -An -tu1 -j0 -N1 "$WORK/frame.bin" | tr -d ' ')" = 1 ] || fail "hello: corner not blue"
[ "$(od -An -tu1 -j$((100 * 320 + 160)) -N1 "$WORK/frame.bin" | tr -d ' ')" = 40 ] ||
    fail "hello: centre not red"

# The game installed into the prefix finds its pictures and the font there, from anywhere.
cmake --install "$WORK/build" >"$WORK/game-install.log" || fail "installing the game failed"
bash "$HERE/check_game_round.sh" "$ALONE/bin/muralo-game" "$SOURCE_DIR" >/dev/null ||
    fail "the installed game's round"
echo PASS
