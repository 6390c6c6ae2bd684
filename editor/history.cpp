// Undo and redo. The picture area of the frame buffer holds the current frame, so a state is
// every frame (the current one taken from the screen), the grid's size and scale and the colour
// registers. Frames that a change left alone are shared with the state before it. The history
// is a list of states with the current one marked: an action that changes any of them appends a
// state, undo and redo move the mark and put its state back.
#include "editor/history.h"

#include <cstring>
#include <deque>
#include <unordered_set>
#include <vector>

#include "editor/editor.h"
#include "editor/frames.h"
#include "graphics/graphics.h"
#include "input/input.h"

namespace muralo {

namespace {

struct picturestate {
    int16_t xsize = 0, ysize = 0, scale = 0;
    std::vector<frametype> frames;
    int16_t current = 0; // the frame shown when the state was taken
    int16_t made_on = 0; // the frame the change that led here started on
    palettetype colours = {};
    std::size_t bytes = 0; // this state's share: itself and the pictures it was first to hold

    bool same_picture(const picturestate& o) const {
        return xsize == o.xsize && ysize == o.ysize && scale == o.scale && frames == o.frames &&
               std::memcmp(&colours, &o.colours, sizeof colours) == 0;
    }
};

struct historytype {
    std::deque<picturestate> states;
    std::size_t current = 0;
    std::size_t bytes = 0;
    bool pending = false;
    bool drawn = true;   // the screen shows the picture, pending action and all
    int16_t made_on = 0; // the frame the pending action started on
};

historytype history;

std::size_t picture_bytes(const arearef& image) {
    return image ? sizeof(areapicture) + image->picture.size() : 0;
}

// The bytes of the pictures of `s` that `older` does not hold.
std::size_t bytes_beyond(const picturestate& s, const picturestate* older) {
    std::unordered_set<const areapicture*> held;
    if (older != nullptr)
        for (const frametype& f : older->frames)
            held.insert(f.image.get());
    std::size_t n = 0;
    for (const frametype& f : s.frames)
        if (held.insert(f.image.get()).second) n += picture_bytes(f.image);
    return n;
}

picturestate capture() {
    picturestate s;
    s.xsize = xgridsize;
    s.ysize = ygridsize;
    s.scale = scale;
    s.colours.read();
    s.frames = all_frames();
    s.current = current_frame();
    s.made_on = s.current;
    return s;
}

// Redraws as a resize does (old grid away, new one drawn, every cell repainted), but keeps the
// grid colour, which taking the old grid away would set back to 8. Frame `shown` is shown.
void restore(const picturestate& s, int16_t shown) {
    showmouse(0);
    const int16_t kept_colour = gridcolour;
    erase_grid();
    gridcolour = kept_colour;
    xgridsize = s.xsize;
    ygridsize = s.ysize;
    scale = s.scale;
    s.colours.apply();
    draw_grid();
    set_frames(s.frames, shown);
    showmouse(1);
}

std::vector<uint8_t> file_of(const picturestate& s) {
    const arearef& image = s.frames[static_cast<std::size_t>(s.current)].image;
    if (!image) return {};
    const areapicture& a = *image;
    int16_t left = s.xsize, top = s.ysize, right = -1, bottom = -1;
    for (int16_t y = 0; y < s.ysize; ++y) {
        for (int16_t x = 0; x < s.xsize; ++x) {
            if (a.pixel(x, y) == 0) continue;
            if (x < left) left = x;
            if (x > right) right = x;
            if (top > y) top = y;
            bottom = y;
        }
    }
    if (right < 0) return {};
    std::vector<uint8_t> file{static_cast<uint8_t>(right - left + 1),
                              static_cast<uint8_t>(bottom - top + 1)};
    for (int16_t y = top; y <= bottom; ++y)
        for (int16_t x = left; x <= right; ++x)
            file.push_back(a.pixel(x, y));
    return file;
}

void drop_after_current() {
    while (history.states.size() > history.current + 1) {
        history.bytes -= history.states.back().bytes;
        history.states.pop_back();
    }
}

// A picture shared by the two oldest states was the oldest's to count: the next one counts it
// once the oldest is gone.
void drop_oldest_over_bound() {
    while (history.bytes > history_bytes && history.states.size() > 1) {
        picturestate& next = history.states[1];
        const std::size_t before = next.bytes;
        next.bytes = sizeof(picturestate) + next.frames.size() * sizeof(frametype) +
                     bytes_beyond(next, nullptr);
        history.bytes += next.bytes - before;
        history.bytes -= history.states.front().bytes;
        history.states.pop_front();
        --history.current;
    }
}

void push_state(picturestate s) {
    const picturestate* older = history.states.empty() ? nullptr : &history.states.back();
    s.bytes = sizeof(picturestate) + s.frames.size() * sizeof(frametype) + bytes_beyond(s, older);
    history.bytes += s.bytes;
    history.states.push_back(std::move(s));
    history.current = history.states.size() - 1;
}

} // namespace

void reset_history() {
    history = historytype{};
    if (classic_mode) return;
    push_state(capture());
}

void begin_action(bool drawn) {
    history.pending = true;
    history.drawn = drawn;
    history.made_on = current_frame();
}

void action_drawn() {
    history.drawn = true;
}

void end_action() {
    if (!history.pending) return;
    history.pending = false;
    if (history.states.empty()) return;
    picturestate now = capture();
    if (now.same_picture(history.states[history.current])) return;
    now.made_on = history.made_on;
    drop_after_current();
    push_state(std::move(now));
    drop_oldest_over_bound();
}

void undo_change() {
    end_action();
    if (history.states.empty() || history.current == 0) return;
    // Back to the frame the undone change was made on.
    const int16_t shown = history.states[history.current].made_on;
    --history.current;
    restore(history.states[history.current], shown);
}

void redo_change() {
    end_action();
    if (history.current + 1 >= history.states.size()) return;
    ++history.current;
    restore(history.states[history.current], history.states[history.current].current);
}

std::vector<uint8_t> picture_file_on_screen() {
    return file_of(capture());
}

std::vector<uint8_t> picture_file_to_keep() {
    if (history.states.empty()) return {};
    if (history.pending && history.drawn) return picture_file_on_screen();
    return file_of(history.states[history.current]);
}

std::size_t history_states() {
    return history.states.size();
}

std::size_t history_bytes_used() {
    return history.bytes;
}

} // namespace muralo
