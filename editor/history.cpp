// Undo and redo. The picture area of the frame buffer holds the current frame, so a state is
// every frame (the current one taken from the screen), the grid's size and scale and the colour
// registers. Frames that a change left alone are shared with the state before it. The history
// is a list of states with the current one marked: an action that changes any of them appends a
// state, undo and redo move the mark and put its state back.
#include "editor/history.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <unordered_set>
#include <vector>

#include <muralo/graphics.h>
#include <muralo/input.h>
#include <muralo/pc.h>

#include "editor/editor.h"
#include "editor/frames.h"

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

// The bounds of the non-zero pixels among width x height, as a save crops to them; right < 0
// when there are none.
struct cropbox {
    int16_t left, top, right, bottom;
};
template <typename Pixel> cropbox crop_of(int16_t width, int16_t height, Pixel pixel) {
    cropbox b{width, height, -1, -1};
    for (int16_t y = 0; y < height; ++y) {
        for (int16_t x = 0; x < width; ++x) {
            if (pixel(x, y) == 0) continue;
            if (x < b.left) b.left = x;
            if (x > b.right) b.right = x;
            if (b.top > y) b.top = y;
            b.bottom = y;
        }
    }
    return b;
}

template <typename Pixel> std::size_t cropped_file(cropbox b, Pixel pixel, uint8_t* file) {
    if (b.right < 0) return 0;
    std::size_t n = 0;
    file[n++] = static_cast<uint8_t>(b.right - b.left + 1);
    file[n++] = static_cast<uint8_t>(b.bottom - b.top + 1);
    for (int16_t y = b.top; y <= b.bottom; ++y)
        for (int16_t x = b.left; x <= b.right; ++x)
            file[n++] = pixel(x, y);
    return n;
}

// Pixel (x, y) of the state's current frame.
uint8_t pixel_of(const picturestate& s, int16_t x, int16_t y) {
    const arearef& image = s.frames[static_cast<std::size_t>(s.current)].image;
    return image ? image->pixel(x, y) : 0;
}

std::vector<uint8_t> file_of(const picturestate& s) {
    const auto pixel = [&s](int16_t x, int16_t y) { return pixel_of(s, x, y); };
    const cropbox b = crop_of(s.xsize, s.ysize, pixel);
    std::vector<uint8_t> file(b.right < 0 ? 0
                                          : 2 + std::size_t(b.right - b.left + 1) *
                                                    std::size_t(b.bottom - b.top + 1));
    cropped_file(b, pixel, file.data());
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

bool picture_to_keep(keptpicture& out) {
    if (history.states.empty()) return false;
    out.width = xgridsize;
    out.height = ygridsize;
    const picturestate& last = history.states[history.current];
    const bool on_screen = !history.pending || history.drawn;
    if (!on_screen) {
        out.width = last.xsize;
        out.height = last.ysize;
    }
    out.width = std::min(out.width, max_grid_side);
    out.height = std::min(out.height, max_grid_side);
    for (int16_t y = 0; y < out.height; ++y) {
        uint8_t* row = out.pixels + std::size_t(y) * std::size_t(out.width);
        if (on_screen) {
            std::memcpy(row, area_row(y), std::size_t(out.width));
        } else {
            for (int16_t x = 0; x < out.width; ++x)
                row[x] = pixel_of(last, x, y);
        }
    }
    if (on_screen) {
        // The DAC as it stands, read without the ports: reading through them would move the
        // read index of a program that may be stopped in the middle of its own reads.
        const uint8_t* dac = pc::colour_registers();
        for (int n = 0; n < 256; ++n)
            out.colours.colour[n] = {dac[3 * n], dac[3 * n + 1], dac[3 * n + 2]};
    } else {
        out.colours = last.colours;
    }
    return true;
}

std::size_t picture_file_of(const keptpicture& picture, uint8_t* file) {
    const auto pixel = [&picture](int16_t x, int16_t y) {
        return picture.pixels[std::size_t(y) * std::size_t(picture.width) + std::size_t(x)];
    };
    return cropped_file(crop_of(picture.width, picture.height, pixel), pixel, file);
}

std::size_t history_states() {
    return history.states.size();
}

std::size_t history_bytes_used() {
    return history.bytes;
}

} // namespace muralo
