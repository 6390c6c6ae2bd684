// Play. Every frame is made a picture buffer of the grid's size before the first is shown, so
// each step is one put into the picture area; the pixels there are saved with get before and put
// back after. The tick count is read in a loop, as a DOS program waited for its timer, and the
// host sleeps until the next tick between the reads. Paused, the loop reads only the keyboard and
// the mouse, never the tick count, so the host sleeps until input as it does for an idle editor,
// whatever rate the timer still runs at.
#include "editor/play.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include <muralo/dialogs.h>
#include <muralo/helpers.h>
#include <muralo/input.h>
#include <muralo/pc.h>
#include <muralo/pictures.h>

#include "editor/cycling.h"
#include "editor/editor.h"
#include "editor/frames.h"

namespace muralo {

namespace {

// Ticks a second that keep a frame's own duration and the cycling's steps to within 10 ms.
constexpr int16_t fine_tick_rate = 100;

// Each frame as a picture buffer of the grid's size.
std::vector<std::vector<uint8_t>> frame_pictures() {
    std::vector<std::vector<uint8_t>> pictures;
    for (const frametype& f : all_frames()) {
        std::vector<uint8_t> p{static_cast<uint8_t>(xgridsize), static_cast<uint8_t>(ygridsize)};
        for (int16_t y = 0; y < ygridsize; ++y)
            for (int16_t x = 0; x < xgridsize; ++x)
                p.push_back(f.image ? f.image->pixel(x, y) : 0);
        pictures.push_back(std::move(p));
    }
    return pictures;
}

// The least tick rate these frames and the cycling ranges need (see play_tick_rate).
int16_t least_tick_rate(const std::vector<frametype>& frames) {
    for (const frametype& f : frames)
        if (f.duration > 0) return fine_tick_rate;
    for (const cycletype& c : animation.cycles)
        if (c.rate > 0) return fine_tick_rate;
    return 0;
}

enum class playinput { none, pause, stop };

constexpr int8_t space_make = 0x39;
// The Space that last paused or went on is still down: port 60h still latches its make code,
// and the Spaces its key repeats meanwhile are no new presses.
bool space_held = false;

// Space pauses and goes on; any other key (both bytes of an extended one) or a click stops. The
// click is let go of before Play ends, so that it reaches nothing else.
playinput play_input() {
    if (space_held && kbscan() != space_make) space_held = false;
    if (kbhit() != 0) {
        const uint8_t c = getch();
        if (c == 0) {
            getch();
            return playinput::stop;
        }
        if (c != ' ') return playinput::stop;
        if (space_held) return playinput::none;
        space_held = true;
        return playinput::pause;
    }
    if (buttonpressed() == 0) return playinput::none;
    while (buttonpressed() != 0) {
    }
    return playinput::stop;
}

// The frame and the colours hold until Space (true) or another key or a click (false).
bool paused() {
    for (;;) {
        const playinput i = play_input();
        if (i != playinput::none) return i == playinput::pause;
    }
}

} // namespace

int16_t play_tick_rate(int16_t rate, int16_t least) {
    if (rate < 1) rate = 1;
    if (least < least_count_rate) least = least_count_rate;
    const int16_t times = static_cast<int16_t>((least + rate - 1) / rate);
    return static_cast<int16_t>(rate * times);
}

uint16_t frame_ticks(int16_t duration_ms, int16_t rate, int16_t tick_rate) {
    if (duration_ms <= 0) return static_cast<uint16_t>(tick_rate / (rate < 1 ? 1 : rate));
    const int32_t ticks = (int32_t{duration_ms} * tick_rate + 500) / 1000;
    return static_cast<uint16_t>(ticks < 1 ? 1 : ticks);
}

void play_frames() {
    // The press that chose Play is not one that stops it.
    while (buttonpressed() != 0) {
    }
    showmouse(0);
    space_held = false;
    const std::vector<frametype>& frames = all_frames();
    const std::vector<std::vector<uint8_t>> pictures = frame_pictures();
    std::vector<uint8_t> under(static_cast<std::size_t>(xgridsize) * ygridsize + 2);
    get(picture_x, picture_y, static_cast<int16_t>(picture_x + xgridsize - 1),
        static_cast<int16_t>(picture_y + ygridsize - 1), under.data());
    const int16_t rate = animation.rate;
    const int16_t tick_rate = play_tick_rate(rate, least_tick_rate(frames));
    set_count_rate(tick_rate);
    start_cycling(tick_rate);
    std::size_t shown = 0;
    put(picture_x, picture_y, pictures[0].data(), 0);
    uint16_t since = counter();
    for (;;) {
        const playinput i = play_input();
        if (i == playinput::stop) break;
        uint16_t now = counter();
        step_cycling(now);
        if (i == playinput::pause) {
            // What the held frame had shown of its time, it keeps; the ticks of the pause count
            // for nothing.
            const uint16_t shown_for = static_cast<uint16_t>(now - since);
            if (!paused()) break;
            now = counter();
            since = static_cast<uint16_t>(now - shown_for);
            skip_cycling(now);
        }
        const uint16_t lasts = frame_ticks(frames[shown].duration, rate, tick_rate);
        const uint16_t gone = static_cast<uint16_t>(now - since);
        if (gone < lasts) continue;
        // The next frame is due from when this one was due, not from when it was seen, so late
        // reads never slow the rate down; after a long stall it starts afresh rather than race.
        since = gone < 2 * lasts ? static_cast<uint16_t>(since + lasts) : now;
        shown = (shown + 1) % pictures.size();
        put(picture_x, picture_y, pictures[shown].data(), 0);
    }
    stop_cycling();
    standard_count_rate();
    put(picture_x, picture_y, under.data(), 0);
    showmouse(1);
}

void set_play_rate() {
    adjust_value("Frames a second:", &animation.rate, 1, max_play_rate);
}

void set_frame_time() {
    int8_t c = 1;
    showmouse(0);
    const int16_t ms =
        atoi(taketext("Frame time in ms (0: the play rate)?", &c, 2, "Okay", 13, "Cancel", 27));
    showmouse(1);
    if (c != 0) return;
    if (ms < 0 || ms > 30000) {
        showmouse(0);
        choose("Frame time exceeds range (0-30000)", 1, "Okay", 13);
        showmouse(1);
        return;
    }
    set_frame_duration(ms);
}

} // namespace muralo
