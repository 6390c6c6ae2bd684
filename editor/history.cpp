// Undo and redo. The picture area of the frame buffer holds the current frame, so a state is
// every frame (the current one taken from the screen), the grid's size and scale and the colour
// registers. Frames that a change left alone are shared with the state before it. The history
// is a list of states with the current one marked: an action that changes any of them appends a
// state, undo and redo move the mark and put its state back.
#include "editor/history.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <unordered_set>
#include <vector>

#include <muralo/graphics.h>
#include <muralo/input.h>
#include <muralo/pc.h>

#include "editor/cycling.h"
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

namespace {

// The frames to keep, each put into the sheet by `frame(k, x, y)`.
template <typename Pixel>
void fill_sheet(keptpicture& out, int16_t frames, Pixel pixel) {
    out.frames = frames;
    const std::size_t across = std::size_t(out.width) * std::size_t(frames);
    for (int16_t k = 0; k < frames; ++k)
        for (int16_t y = 0; y < out.height; ++y)
            for (int16_t x = 0; x < out.width; ++x)
                out.pixels[std::size_t(y) * across + std::size_t(k) * std::size_t(out.width) +
                           std::size_t(x)] = pixel(k, x, y);
}

// The picture as the screen and the frame store hold it: the current frame from the screen.
void keep_from_screen(keptpicture& out) {
    out.width = std::min(xgridsize, max_grid_side);
    out.height = std::min(ygridsize, max_grid_side);
    const int16_t current = current_frame();
    fill_sheet(out, frame_count(), [current](int16_t k, int16_t x, int16_t y) -> uint8_t {
        if (k == current) return area_row(y)[x];
        const arearef& image = frame_at(k).image;
        return image ? image->pixel(x, y) : 0;
    });
    for (int16_t k = 0; k < out.frames; ++k)
        out.durations[k] = frame_at(k).duration;
    out.animation = animation;
    // The registers as the program set them: the cycling's own colours while it runs, and the
    // DAC read without the ports, which would move the read index of a program that may be
    // stopped in the middle of its own reads.
    if (const palettetype* real = cycling_colours()) {
        out.colours = *real;
        return;
    }
    const uint8_t* dac = pc::colour_registers();
    for (int n = 0; n < 256; ++n)
        out.colours.colour[n] = {dac[3 * n], dac[3 * n + 1], dac[3 * n + 2]};
}

void keep_from_state(const picturestate& last, keptpicture& out) {
    out.width = std::min(last.xsize, max_grid_side);
    out.height = std::min(last.ysize, max_grid_side);
    fill_sheet(out, static_cast<int16_t>(last.frames.size()),
               [&last](int16_t k, int16_t x, int16_t y) -> uint8_t {
                   const arearef& image = last.frames[std::size_t(k)].image;
                   return image ? image->pixel(x, y) : 0;
               });
    for (int16_t k = 0; k < out.frames; ++k)
        out.durations[k] = last.frames[std::size_t(k)].duration;
    out.animation = animation;
    out.colours = last.colours;
}

} // namespace

std::vector<uint8_t> picture_file_on_screen() {
    // Not for the last words: the heap holds the picture, a few megabytes for 256 frames. It is
    // not cleared (the editor asks after every action): keep_from_screen writes every pixel that
    // picture_file_of reads, and only the bytes it writes are copied out.
    const std::unique_ptr<keptpicture> picture(new keptpicture);
    keep_from_screen(*picture);
    const std::unique_ptr<uint8_t[]> room(new uint8_t[kept_file_bytes(
        std::size_t(picture->frames), std::size_t(picture->width), std::size_t(picture->height))]);
    const std::size_t n = picture_file_of(*picture, room.get());
    return std::vector<uint8_t>(room.get(), room.get() + n);
}

bool picture_to_keep(keptpicture& out) {
    if (history.states.empty()) return false;
    if (!history.pending || history.drawn)
        keep_from_screen(out);
    else
        keep_from_state(history.states[history.current], out);
    return true;
}

std::size_t picture_file_of(const keptpicture& picture, uint8_t* file) {
    const std::size_t across = std::size_t(picture.width) * std::size_t(picture.frames);
    const auto at = [&picture, across](int16_t k, int16_t x, int16_t y) {
        return picture.pixels[std::size_t(y) * across + std::size_t(k) * std::size_t(picture.width) +
                              std::size_t(x)];
    };
    if (picture.frames == 1)
        return cropped_file(crop_of(picture.width, picture.height,
                                    [&at](int16_t x, int16_t y) { return at(0, x, y); }),
                            [&at](int16_t x, int16_t y) { return at(0, x, y); }, file);
    cropbox all{picture.width, picture.height, -1, -1};
    for (int16_t k = 0; k < picture.frames; ++k) {
        const cropbox b = crop_of(picture.width, picture.height,
                                  [&at, k](int16_t x, int16_t y) { return at(k, x, y); });
        if (b.right < 0) continue;
        all = {std::min(all.left, b.left), std::min(all.top, b.top), std::max(all.right, b.right),
               std::max(all.bottom, b.bottom)};
    }
    if (all.right < 0) return 0;
    std::size_t n = 0;
    file[n++] = 0;
    file[n++] = 0;
    file[n++] = static_cast<uint8_t>(picture.frames >> 8);
    file[n++] = static_cast<uint8_t>(picture.frames);
    file[n++] = static_cast<uint8_t>(all.right - all.left + 1);
    file[n++] = static_cast<uint8_t>(all.bottom - all.top + 1);
    for (int16_t k = 0; k < picture.frames; ++k)
        for (int16_t y = all.top; y <= all.bottom; ++y)
            for (int16_t x = all.left; x <= all.right; ++x)
                file[n++] = at(k, x, y);
    return n;
}

std::size_t history_states() {
    return history.states.size();
}

std::size_t history_bytes_used() {
    return history.bytes;
}

} // namespace muralo
