// Undo and redo. The picture area of the frame buffer is the only copy of the picture, so a
// state is that area (kept as the box of its non-zero pixels), the grid's size and scale and
// the colour registers. The history is a list of states with the current one marked: an action
// that changes any of them appends a state, undo and redo move the mark and put its state back.
#include "editor/history.h"

#include <cstring>
#include <deque>
#include <vector>

#include <muralo/graphics.h>
#include <muralo/input.h>

#include "editor/editor.h"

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

std::vector<uint8_t> file_of(const picturestate& s) {
    int16_t left = s.xsize, top = s.ysize, right = -1, bottom = -1;
    for (int16_t y = 0; y < s.ysize; ++y) {
        for (int16_t x = 0; x < s.xsize; ++x) {
            if (pixel_of(s, x, y) == 0) continue;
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
            file.push_back(pixel_of(s, x, y));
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
