// Undo and redo. The picture area of the frame buffer is the only copy of the picture, so a
// state is that area (kept as the box of its non-zero pixels), the grid's size and scale and
// the colour registers. The history is a list of states with the current one marked: an action
// that changes any of them appends a state, undo and redo move the mark and put its state back.
#include "editor/history.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "editor/editor.h"
#include "graphics/graphics.h"
#include "input/input.h"
#include "pc/pc.h"

namespace muralo {

namespace {

// The whole area a picture can reach: a load that does not resize puts up to 255 x 255 pixels
// at the picture's corner, and what lies beyond the grid shows again when the grid grows.
constexpr int16_t area_w = 320 - picture_x, area_h = 200 - picture_y;

struct picturestate {
    int16_t xsize = 0, ysize = 0, scale = 0;
    int16_t left = 0, top = 0, width = 0, height = 0; // width 0: the area is all 0
    std::vector<uint8_t> pixels;                      // the box, row by row
    palettetype colours = {};

    bool operator==(const picturestate& o) const {
        return xsize == o.xsize && ysize == o.ysize && scale == o.scale && left == o.left &&
               top == o.top && width == o.width && height == o.height && pixels == o.pixels &&
               std::memcmp(&colours, &o.colours, sizeof colours) == 0;
    }
    std::size_t bytes() const { return sizeof(picturestate) + pixels.size(); }
};

struct historytype {
    std::deque<picturestate> states;
    std::size_t current = 0;
    std::size_t bytes = 0;
    bool pending = false;
    bool drawn = true; // the screen shows the picture, pending action and all
};

historytype history;

uint8_t* area_row(int16_t y) {
    return vmem + (picture_y + y) * 320 + picture_x;
}

picturestate capture() {
    picturestate s;
    s.xsize = xgridsize;
    s.ysize = ygridsize;
    s.scale = scale;
    s.colours.read();
    // Taken once per stroke: a row is first compared whole with an empty one, and only the
    // ends of a row that holds something are looked for.
    static const uint8_t empty_row[area_w] = {};
    int16_t left = area_w, top = area_h, right = -1, bottom = -1;
    for (int16_t y = 0; y < area_h; ++y) {
        const uint8_t* row = area_row(y);
        if (std::memcmp(row, empty_row, area_w) == 0) continue;
        int16_t first = 0, last = area_w - 1;
        while (row[first] == 0)
            ++first;
        while (row[last] == 0)
            --last;
        if (first < left) left = first;
        if (last > right) right = last;
        if (top > y) top = y;
        bottom = y;
    }
    if (right < 0) return s;
    s.left = left;
    s.top = top;
    s.width = static_cast<int16_t>(right - left + 1);
    s.height = static_cast<int16_t>(bottom - top + 1);
    s.pixels.resize(static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height));
    for (int16_t y = 0; y < s.height; ++y)
        std::memcpy(&s.pixels[static_cast<std::size_t>(y) * s.width],
                    area_row(static_cast<int16_t>(top + y)) + left, s.width);
    return s;
}

// Redraws as a resize does (old grid away, new one drawn, every cell repainted), but keeps the
// grid colour, which taking the old grid away would set back to 8.
void restore(const picturestate& s) {
    showmouse(0);
    const int16_t kept_colour = gridcolour;
    erase_grid();
    gridcolour = kept_colour;
    xgridsize = s.xsize;
    ygridsize = s.ysize;
    scale = s.scale;
    for (int16_t y = 0; y < area_h; ++y)
        std::memset(area_row(y), 0, area_w);
    for (int16_t y = 0; y < s.height; ++y)
        std::memcpy(area_row(static_cast<int16_t>(s.top + y)) + s.left,
                    &s.pixels[static_cast<std::size_t>(y) * s.width], s.width);
    s.colours.apply();
    draw_grid();
    update_grid();
    showmouse(1);
}

uint8_t pixel_of(const picturestate& s, int16_t x, int16_t y) {
    x = static_cast<int16_t>(x - s.left);
    y = static_cast<int16_t>(y - s.top);
    if (x < 0 || y < 0 || x >= s.width || y >= s.height) return 0;
    return s.pixels[static_cast<std::size_t>(y) * s.width + x];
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
        history.bytes -= history.states.back().bytes();
        history.states.pop_back();
    }
}

void drop_oldest_over_bound() {
    while (history.bytes > history_bytes && history.states.size() > 1) {
        history.bytes -= history.states.front().bytes();
        history.states.pop_front();
        --history.current;
    }
}

} // namespace

void reset_history() {
    history = historytype{};
    if (classic_mode) return;
    history.states.push_back(capture());
    history.bytes = history.states.back().bytes();
}

void begin_action(bool drawn) {
    history.pending = true;
    history.drawn = drawn;
}

void action_drawn() {
    history.drawn = true;
}

void end_action() {
    if (!history.pending) return;
    history.pending = false;
    if (history.states.empty()) return;
    picturestate now = capture();
    if (now == history.states[history.current]) return;
    drop_after_current();
    history.bytes += now.bytes();
    history.states.push_back(std::move(now));
    history.current = history.states.size() - 1;
    drop_oldest_over_bound();
}

void undo_change() {
    end_action();
    if (history.states.empty() || history.current == 0) return;
    --history.current;
    restore(history.states[history.current]);
}

void redo_change() {
    end_action();
    if (history.current + 1 >= history.states.size()) return;
    ++history.current;
    restore(history.states[history.current]);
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
