// The zoomed grid view: screen positions to cells, the grid lines and frame, and repainting the
// cells from the picture area, which is the only copy of the picture.
#include "editor/editor.h"
#include "graphics/graphics.h"

namespace muralo {

namespace {

int16_t grid_cell(int16_t pos, int16_t origin, int16_t cells) {
    const int16_t extent = static_cast<int16_t>(cells * scale);
    if (pos < origin || pos >= origin + extent) return -1;
    // Without lines the cells start one pixel further left, so the grid's own edge still maps
    // to cell 0 (the division truncates -1 / scale towards zero).
    return static_cast<int16_t>((pos - origin - (1 - grid_showing)) / scale);
}

void repaint_cell(int16_t i, int16_t j) {
    paint_cell(i, j,
               static_cast<uint8_t>(getpixel(static_cast<int16_t>(picture_x + i),
                                             static_cast<int16_t>(picture_y + j))));
}

} // namespace

void paint_cell(int16_t i, int16_t j, uint8_t c) {
    // At scale 1 with lines the corners come in reverse order; box puts them right, so the cell
    // covers its line's pixels and the cells painted later cover the shared ones.
    box(static_cast<int16_t>(gridx + i * scale + 1), static_cast<int16_t>(gridy + j * scale + 1),
        static_cast<int16_t>(gridx + (i + 1) * scale - grid_showing),
        static_cast<int16_t>(gridy + (j + 1) * scale - grid_showing), c, 0);
}

int16_t picx(int16_t x) {
    return grid_cell(x, gridx, xgridsize);
}

int16_t picy(int16_t y) {
    return grid_cell(y, gridy, ygridsize);
}

void update_grid_area(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    if (x1 > x2) {
        const int16_t t = x1;
        x1 = x2;
        x2 = t;
    }
    if (y1 > y2) {
        const int16_t t = y1;
        y1 = y2;
        y2 = t;
    }
    for (int16_t i = x1; i <= x2; ++i) {
        for (int16_t j = y1; j <= y2; ++j)
            repaint_cell(i, j);
    }
}

void update_grid() {
    for (int16_t i = 0; i < xgridsize; ++i) {
        for (int16_t j = 0; j < ygridsize; ++j)
            repaint_cell(i, j);
    }
}

void draw_grid() {
    const int16_t right = static_cast<int16_t>(gridx + xgridsize * scale);
    const int16_t bottom = static_cast<int16_t>(gridy + ygridsize * scale);
    if (grid_showing == 0) {
        box(gridx, gridy, static_cast<int16_t>(right + 1), static_cast<int16_t>(bottom + 1),
            gridcolour, 4);
        return;
    }
    // The frame of a grid without lines lies one pixel further out; take it away first.
    box(gridx, gridy, static_cast<int16_t>(right + 1), static_cast<int16_t>(bottom + 1), 0, 4);
    for (int16_t i = 0; i < xgridsize; ++i) {
        const int16_t x = static_cast<int16_t>(gridx + i * scale);
        box(x, gridy, x, bottom, gridcolour, 0);
    }
    for (int16_t j = 0; j < ygridsize; ++j) {
        const int16_t y = static_cast<int16_t>(gridy + j * scale);
        box(gridx, y, right, y, gridcolour, 0);
    }
    box(gridx, gridy, right, bottom, gridcolour, 4);
}

void erase_grid() {
    gridcolour = 0;
    draw_grid();
    gridcolour = 8;
    // Clear the old cells too, or a smaller grid would leave them showing beside its frame.
    // The rectangle holds every painted square (at scale 1 with lines they reach the frame) and
    // stays clear of the palette panel and the picture area.
    box(static_cast<int16_t>(gridx + 1), static_cast<int16_t>(gridy + 1),
        static_cast<int16_t>(gridx + xgridsize * scale),
        static_cast<int16_t>(gridy + ygridsize * scale), 0, 0);
}

} // namespace muralo
