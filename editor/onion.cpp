// Onion skin dots. A cell's painted square is s = scale - grid_showing pixels a side; a dot is a
// square of about a third of it in the middle, or, with the next frame shown too, two smaller
// ones side by side, the previous frame's on the left. Each keeps at least one pixel of colour 0
// between itself and the cell's edge, which is why cells smaller than 3 (5 for two dots) show
// none.
#include "editor/onion.h"

#include <muralo/graphics.h>
#include <muralo/input.h>

#include "editor/editor.h"
#include "editor/frames.h"

namespace muralo {

bool onion_skin = false, onion_next = false;

namespace {

constexpr int16_t least_for_one = 3, least_for_two = 5;

int16_t square_side() {
    return static_cast<int16_t>(scale - grid_showing);
}

bool two_dots() {
    return onion_next && square_side() >= least_for_two;
}

struct dotplace {
    int16_t x, y, size; // within the cell's square
};

dotplace dot_for(bool next) {
    const int16_t s = square_side();
    if (!two_dots()) {
        const auto d = static_cast<int16_t>(s / 3 > 1 ? s / 3 : 1);
        const auto at = static_cast<int16_t>((s - d) / 2);
        return {at, at, d};
    }
    const auto d = static_cast<int16_t>(s / 4 > 1 ? s / 4 : 1);
    const auto centre = static_cast<int16_t>(next ? 2 * s / 3 : s / 3);
    const auto x = static_cast<int16_t>(centre - d / 2);
    return {x, static_cast<int16_t>((s - d) / 2), d};
}

void dot(int16_t i, int16_t j, uint8_t c, bool next) {
    const dotplace p = dot_for(next);
    const auto x = static_cast<int16_t>(gridx + i * scale + 1 + p.x);
    const auto y = static_cast<int16_t>(gridy + j * scale + 1 + p.y);
    box(x, y, static_cast<int16_t>(x + p.size - 1), static_cast<int16_t>(y + p.size - 1), c, 0);
}

void redraw_grid() {
    showmouse(0);
    update_grid();
    showmouse(1);
}

} // namespace

bool onion_showing() {
    return onion_skin && !classic_mode && frame_count() > 1 && square_side() >= least_for_one;
}

void onion_cell(int16_t i, int16_t j) {
    if (!onion_showing()) return;
    const areapicture* previous = neighbour_frame(-1);
    if (previous != nullptr && previous->pixel(i, j) != 0) dot(i, j, previous->pixel(i, j), false);
    // With two frames the next one is the previous one.
    const areapicture* next = two_dots() && frame_count() > 2 ? neighbour_frame(1) : nullptr;
    if (next != nullptr && next->pixel(i, j) != 0) dot(i, j, next->pixel(i, j), true);
}

void onion_cells(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    if (!onion_showing()) return;
    for (int16_t j = y1; j <= y2; ++j)
        for (int16_t i = x1; i <= x2; ++i)
            if (getpixel(static_cast<int16_t>(picture_x + i),
                         static_cast<int16_t>(picture_y + j)) == 0)
                onion_cell(i, j);
}

void toggle_onion_skin() {
    onion_skin = !onion_skin;
    redraw_grid();
}

void toggle_onion_next() {
    onion_next = !onion_next;
    if (onion_skin) redraw_grid();
}

} // namespace muralo
