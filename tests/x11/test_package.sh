# The Debian packages: built as packaging/build-deb.sh builds them (in the build folder's
# package/, kept between runs), checked by lintian with every tag it knows shown (no warning and
# no error may remain), unpacked with dpkg-deb into a temporary folder (never installed into the
# system), and the unpacked editor started from another folder with a picture named on its
# command line, as a file manager starts it: it must find its data files in the package's
# share/muralo.
. "$(dirname "$0")/lib.sh"

SOURCE_DIR=$(cd "$(dirname "$0")/../.." && pwd)
for t in cpack lintian dpkg-deb dpkg-buildflags; do
    command -v "$t" >/dev/null 2>&1 || fail "$t is not installed (./test.sh installs it)"
done
"$SOURCE_DIR/packaging/build-deb.sh" "$WORK/pkg" "$BUILD_DIR/package" >"$WORK/build-deb.log" 2>&1 ||
    fail "packaging/build-deb.sh failed: $(tail -20 "$WORK/build-deb.log")"
debs=("$WORK"/pkg/muralo_*.deb "$WORK"/pkg/muralo-dev_*.deb)
for deb in "${debs[@]}"; do [ -f "$deb" ] || fail "no package $deb"; done

lintian -I -E --pedantic "${debs[@]}" >"$WORK/lintian.log" 2>&1 || true
if grep -q '^[EW]:' "$WORK/lintian.log"; then
    fail "lintian reports: $(grep '^[EW]:' "$WORK/lintian.log")"
fi

dpkg-deb -x "${debs[0]}" "$WORK/root"
for f in usr/bin/muralo usr/bin/muralo-convert usr/bin/muralo-game usr/share/muralo/6X6.BLF \
    usr/share/muralo/game/ship.pic usr/share/muralo/game/stars.pic \
    usr/share/muralo/MURALO.MNU usr/share/man/man1/muralo.1.gz \
    usr/share/man/man1/muralo-convert.1.gz usr/share/applications/muralo.desktop \
    usr/share/icons/hicolor/32x32/apps/muralo.png usr/share/doc/muralo/copyright; do
    [ -e "$WORK/root/$f" ] || fail "the package has no $f"
done
# A file manager's "Open with" passes the file; PNG is the one type that is muralo's to claim.
entry=$WORK/root/usr/share/applications/muralo.desktop
grep -qx 'Exec=muralo %f' "$entry" || fail "the desktop entry starts $(grep '^Exec=' "$entry")"
grep -qx 'MimeType=image/png;' "$entry" || fail "the desktop entry claims $(grep '^MimeType=' "$entry")"

# The unpacked game finds its pictures and the font in the package's share/muralo, from anywhere.
mkdir "$WORK/game"
printf 'tick 1\n' >"$WORK/game/round.script"
(cd "$WORK/game" && "$WORK/root/usr/bin/muralo-game" --script round.script >"$WORK/game.log" 2>&1) ||
    fail "the unpacked game ended with $?: $(cat "$WORK/game.log")"
grep -qx 'muralo-game: score 0, wave 1' "$WORK/game.log" || fail "the unpacked game said: $(cat "$WORK/game.log")"

# The icon is the committed sprite enlarged twice, with colour 0 transparent.
icon=$WORK/root/usr/share/icons/hicolor/32x32/apps/muralo.png
[ "$(identify -format '%wx%h' "$icon")" = 32x32 ] || fail "the icon is $(identify "$icon")"
# Its top-left corner is colour 0 of the sprite, the cap's top row starts at sprite pixel 6.
[ "$(convert "$icon" -crop 1x1+0+0 -depth 8 rgba:- | od -An -tu1 | awk '{ print $4 }')" = 0 ] ||
    fail "colour 0 is not transparent in the icon"
[ "$(convert "$icon" -crop 1x1+12+0 -depth 8 rgb:- | od -An -tu1 | awk '{ print $1 "," $2 "," $3 }')" = "$(rgb6 63 0 0)" ] ||
    fail "the icon's cap is not red"

# The first screen of the unpacked program, started from an empty folder of its own with the
# package's smallest icon as the picture: the sprite itself, its cap's red from pixel (6, 0).
MURALO=$WORK/root/usr/bin/muralo
mkdir "$WORK/elsewhere"
start_x
(cd "$WORK/elsewhere" && exec "$MURALO" --scale "$SCALE" \
    "$WORK/root/usr/share/icons/hicolor/16x16/apps/muralo.png" >"$WORK/stdout.log" 2>"$WORK/stderr.log") &
MURALO_PID=$!
wait_until 20 find_window || fail "no window of muralo appeared"
xdotool mousemove --window "$WIN" 200 300
wait_title "muralo.png - muralo"
wait_pixel "$WORK/start.png" 5 15 "$(rgb6 21 21 21)" "grid line, colour 8"
expect_pixel "$WORK/start.png" 226 95 "$(rgb6 63 0 0)" "the icon's cap"
expect_pixel "$WORK/start.png" 297 5 "$(rgb6 63 63 63)" "marker on colour 15"
expect_pixel "$WORK/start.png" $((222 + 5 * 9)) 7 "$(rgb6 21 21 63)" "palette cell 9"
xdotool windowfocus --sync "$WIN" 2>/dev/null || xdotool windowfocus "$WIN"
key Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS after Esc, expected 0"
echo PASS
