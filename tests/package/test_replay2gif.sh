# muralo-convert replay2gif, read back by another program (Python's PIL): the time-lapse has a
# frame for each moment of the recording at which the screen had changed, at most --fps a second
# of the session, and each frame, as a viewer composes it, is the screen of that moment (the
# moments' screens dumped by the script host from the same recording); the last is the screen
# the replay ends on. --picture shows the picture area alone, at the session's largest grid.
# Usage: bash test_replay2gif.sh PATH-TO-MURALO PATH-TO-MURALO-CONVERT
set -euo pipefail
MURALO=${1:?usage: test_replay2gif.sh PATH-TO-MURALO PATH-TO-MURALO-CONVERT}
CONVERT=${2:?usage: test_replay2gif.sh PATH-TO-MURALO PATH-TO-MURALO-CONVERT}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/muralo-timelapse.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
PYTHON=/usr/bin/python3
"$PYTHON" -c 'import PIL' 2>/dev/null || fail "python3-pil is not installed (./test.sh installs it)"
cd "$WORK"

# A session: colours, pencil strokes, the airbrush over ticks, a larger grid; recorded by the
# script host, whose clock barely moves, then spread over the session's time at a poll a
# millisecond, so that the frames have times to be chosen by: some moments come closer than
# half a second.
cat >draw.script <<'EOF'
click 262 17
move 17 27
down
move 65 51
up
click 267 7
click 36 3
click 38 23
move 105 91
down
tick
move 113 99
tick 3
up
tick
click 114 3
click 116 23
type 30
key enter
type 25
key enter
click 232 12
move 33 43
down
move 150 90
up
tick
snapshot
EOF
env -u DISPLAY "$MURALO" --script draw.script --record raw.rec || fail "recording: status $?"
awk '/^at [0-9]+ [0-9]+$/ { $3 = $2 } { print }' raw.rec >session.rec

# The screen at each moment: a dump right after each `at` (its inputs come after it), and of
# the last screen.
awk 'BEGIN { n = 0 } { print } /^at [0-9]+ [0-9]+$/ { printf "dump moment-%05d.bin\n", n++ }
     END { print "at end"; print "dump last.bin" }' session.rec >moments.script
env -u DISPLAY "$MURALO" --script moments.script || fail "the moments' replay: status $?"

check() {
    local fps=$1 scale=$2 picture=$3
    "$CONVERT" replay2gif session.rec out.gif --fps "$fps" --scale "$scale" ${picture:+--picture} ||
        fail "replay2gif --fps $fps --scale $scale $picture: status $?"
    "$PYTHON" - "$fps" "$scale" "$picture" <<'EOF' || fail "replay2gif --fps $1 --scale $2 $3"
import re, sys
from PIL import Image

fps, scale, picture = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3] == "picture"
times = [int(m.group(1)) for m in re.finditer(r"^at \d+ (\d+)$", open("session.rec").read(), re.M)]
wide = lambda v: (v << 2) | (v >> 4)

def rgb(path):
    b = open(path, "rb").read()
    fb, dac = b[:64000], b[64000:]
    return [tuple(wide(dac[3 * i + c]) for c in range(3)) for i in fb], fb

# What the GIF shows of a screen: all of it, or the picture area at the largest grid.
w, h = (30, 25) if picture else (320, 200)  # draw.script's grid
def view(screen):
    x0, y0 = (220, 95) if picture else (0, 0)
    return [screen[(y0 + j) * 320 + x0 + i] for j in range(h) for i in range(w)]

# The moments: the first of each time, as the replay sees them; the screen must have changed,
# at least 1/fps s after the last frame; the last screen whatever its time.
frames, last, next_ms = [], None, 0
seen = set()
for n, ms in enumerate(times):
    if ms in seen:
        continue
    seen.add(ms)
    screen, fb = rgb("moment-%05d.bin" % n)
    if last is None and not any(fb):
        continue
    if (last is None or ms >= next_ms) and view(screen) != last:
        frames.append(view(screen))
        last, next_ms = view(screen), ms + 1000 // fps
end, _ = rgb("last.bin")
if view(end) != last:
    frames.append(view(end))

gif = Image.open("out.gif")
assert gif.size == (w * scale, h * scale), "size %s" % (gif.size,)
assert gif.n_frames == len(frames), "%d frames, expected %d" % (gif.n_frames, len(frames))
for k, want in enumerate(frames):
    gif.seek(k)
    got = gif.convert("RGB").resize((w, h), Image.NEAREST)
    assert list(got.getdata()) == want, "frame %d is not the screen of its moment" % k
    assert gif.info.get("duration") == (3000 if k == len(frames) - 1 else max(20, 1000 // fps // 10 * 10)), \
        "frame %d lasts %s ms" % (k, gif.info.get("duration"))
assert gif.info.get("loop") == 0
EOF
}

check 10 1 ""
check 2 1 ""
check 25 2 picture
echo PASS
