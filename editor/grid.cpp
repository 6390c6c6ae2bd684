// The zoomed grid view: screen positions to cells, the grid lines and frame, and repainting the
// cells from the picture area, which is the only copy of the picture.
#include <cstring>

#include <muralo/graphics.h>

#include "editor/editor.h"
#include "editor/onion.h"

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

// The screen pixels a cell's painted square covers along one axis: from first, width pixels.
// At scale 1 with lines the square's corners come reversed and box orders them, so each
// square is two pixels wide and overlaps its neighbour's.
struct cellspan {
    int32_t first, width;
};

cellspan span_of(int32_t origin, int32_t k) {
    const int32_t a = origin + k * scale + 1;
    const int32_t b = origin + (k + 1) * scale - grid_showing;
    return a <= b ? cellspan{a, b - a + 1} : cellspan{b, a - b + 1};
}

// Whether cells x1..x2 by y1..y2 (ordered) can be painted straight into the frame buffer: their
// pixels and squares lie on the screen, so box would clamp nothing, and the squares lie left of
// the picture area, so no square covers a pixel still to be read.
bool paints_directly(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    if (scale < 1 || x1 < 0 || y1 < 0 || picture_x + x2 > screen_right || picture_y + y2 > screen_bottom) return false;
    const cellspan left = span_of(gridx, x1), right = span_of(gridx, x2);
    const cellspan top = span_of(gridy, y1), bottom = span_of(gridy, y2);
    return left.first >= 0 && right.first + right.width <= picture_x && top.first >= 0 &&
           bottom.first + bottom.width <= screen_height;
}

// Paints the squares row by row. A square's rows and columns are independent, so painting cell
// rows in order, each from left to right, leaves in every shared pixel the cell that the
// column-by-column order of the per-cell repaint paints last: the one furthest right, then the
// lowest.
void paint_rows(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    const cellspan first_col = span_of(gridx, x1);
    const int32_t step = scale, width = first_col.width;
    // Without lines, or at scale 1 with them, the squares of a row touch, so the row's later
    // screen rows are one copy of its first; otherwise the grid lines between them stay.
    const bool touching = grid_showing == 0 || scale == 1;
    const int32_t span_width = (x2 - x1) * step + width;
    for (int32_t j = y1; j <= y2; ++j) {
        const cellspan rows = span_of(gridy, j);
        const uint8_t* src = vmem + (picture_y + j) * screen_width + picture_x;
        uint8_t* const top = vmem + rows.first * screen_width + first_col.first;
        uint8_t* dst = top;
        // The squares of the largest pictures are one or two pixels wide: stored directly, not
        // through a call to memset for each.
        if (width <= 2) {
            for (int32_t i = x1; i <= x2; ++i, dst += step) {
                dst[0] = src[i];
                dst[width - 1] = src[i];
            }
        } else {
            for (int32_t i = x1; i <= x2; ++i, dst += step)
                std::memset(dst, src[i], static_cast<size_t>(width));
        }
        for (int32_t r = 1; r < rows.width; ++r) {
            uint8_t* row = top + r * screen_width;
            if (touching) {
                std::memcpy(row, top, static_cast<size_t>(span_width));
                continue;
            }
            for (int32_t x = 0; x < span_width; x += step)
                std::memcpy(row + x, top + x, static_cast<size_t>(width));
        }
    }
}

void order(int16_t& a, int16_t& b) {
    if (a > b) {
        const int16_t t = a;
        a = b;
        b = t;
    }
}

} // namespace

void paint_cell(int16_t i, int16_t j, uint8_t c) {
    // At scale 1 with lines the corners come in reverse order; box puts them right, so the cell
    // covers its line's pixels and the cells painted later cover the shared ones.
    box(static_cast<int16_t>(gridx + i * scale + 1), static_cast<int16_t>(gridy + j * scale + 1),
        static_cast<int16_t>(gridx + (i + 1) * scale - grid_showing),
        static_cast<int16_t>(gridy + (j + 1) * scale - grid_showing), c, 0);
    if (c == 0) onion_cell(i, j);
}

int16_t picx(int16_t x) {
    return grid_cell(x, gridx, xgridsize);
}

int16_t picy(int16_t y) {
    return grid_cell(y, gridy, ygridsize);
}

void update_grid_area(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    order(x1, x2);
    order(y1, y2);
    if (paints_directly(x1, y1, x2, y2)) {
        paint_rows(x1, y1, x2, y2);
        onion_cells(x1, y1, x2, y2);
        return;
    }
    for (int16_t i = x1; i <= x2; ++i) {
        for (int16_t j = y1; j <= y2; ++j)
            repaint_cell(i, j);
    }
}

void update_grid() {
    if (xgridsize < 1 || ygridsize < 1) return;
    update_grid_area(0, 0, static_cast<int16_t>(xgridsize - 1),
                     static_cast<int16_t>(ygridsize - 1));
}

void update_changed_cells(const boundstype& b) {
    if (b.right < b.left || b.bottom < b.top) return;
    // At scale 1 with lines each square overlaps its neighbours' and a repaint of some cells
    // can leave a shared pixel showing the wrong one of them; there only the whole grid will do.
    if (scale == 1 && grid_showing != 0) {
        update_grid();
        return;
    }
    update_grid_area(
        static_cast<int16_t>(b.left - picture_x), static_cast<int16_t>(b.top - picture_y),
        static_cast<int16_t>(b.right - picture_x), static_cast<int16_t>(b.bottom - picture_y));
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
