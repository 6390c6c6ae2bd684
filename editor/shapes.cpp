// The rubber-band shape tools: line, full box, empty box and full circle. The preview is drawn
// in XOR straight into the picture area and taken away by drawing it again, so the picture
// under it comes back without being saved anywhere.
#include <muralo/graphics.h>
#include <muralo/input.h>

#include "editor/editor.h"

namespace muralo {

namespace {

enum class shapetype { line, box_full, box_empty, circle };

struct shaperun {
    shapetype kind;
    int16_t x1, y1; // the pressed cell, fixed for the run
    int16_t x2, y2; // the last cell the pointer was seen in
};

int16_t sx(int16_t cell) {
    return static_cast<int16_t>(picture_x + cell);
}
int16_t sy(int16_t cell) {
    return static_cast<int16_t>(picture_y + cell);
}

void shape_circle(const shaperun& s, uint8_t c, int8_t mode) {
    const int16_t r = static_cast<int16_t>(hypotenuse(s.x1, s.y1, s.x2, s.y2));
    limcircle(sx(s.x1), sy(s.y1), r, c, mode, picture_x, picture_y,
              static_cast<int16_t>(picture_x - 1 + xgridsize),
              static_cast<int16_t>(picture_y - 1 + ygridsize));
}

// Each edge is its own XOR rectangle: the corners are toggled twice and show unchanged.
void preview_empty_box(const shaperun& s, uint8_t c) {
    box(sx(s.x1), sy(s.y1), sx(s.x1), sy(s.y2), c, 1);
    box(sx(s.x2), sy(s.y1), sx(s.x2), sy(s.y2), c, 1);
    box(sx(s.x1), sy(s.y1), sx(s.x2), sy(s.y1), c, 1);
    box(sx(s.x1), sy(s.y2), sx(s.x2), sy(s.y2), c, 1);
}

void draw_preview(const shaperun& s, uint8_t c) {
    switch (s.kind) {
    case shapetype::line:
        line(sx(s.x1), sy(s.y1), sx(s.x2), sy(s.y2), c, 1);
        break;
    case shapetype::box_full:
        box(sx(s.x1), sy(s.y1), sx(s.x2), sy(s.y2), c, 1);
        break;
    case shapetype::box_empty:
        preview_empty_box(s, c);
        break;
    case shapetype::circle:
        shape_circle(s, c, 1);
        break;
    }
}

// Covers every pixel the last preview changed, so no trace of it remains.
void draw_final(const shaperun& s, uint8_t c) {
    switch (s.kind) {
    case shapetype::line:
        line(sx(s.x1), sy(s.y1), sx(s.x2), sy(s.y2), c, 0);
        break;
    case shapetype::box_full:
        box(sx(s.x1), sy(s.y1), sx(s.x2), sy(s.y2), c, 0);
        break;
    case shapetype::box_empty:
        box(sx(s.x1), sy(s.y1), sx(s.x2), sy(s.y2), c, 4);
        break;
    case shapetype::circle:
        shape_circle(s, c, 0);
        break;
    }
}

int16_t min3(int16_t a, int16_t b, int16_t c) {
    return a < b ? (a < c ? a : c) : (b < c ? b : c);
}
int16_t max3(int16_t a, int16_t b, int16_t c) {
    return a > b ? (a > c ? a : c) : (b > c ? b : c);
}

void follow_pointer(shaperun& s, uint8_t previewc) {
    while (buttonpressed() != 0) {
        const int16_t nx = picx(mousex());
        const int16_t ny = picy(mousey());
        // The pointer is confined to the grid, so it is always over a cell; the test only guards
        // against limits changed under the tool's feet.
        if ((nx == s.x2 && ny == s.y2) || nx < 0 || ny < 0) continue;
        const int16_t ux1 = min3(s.x1, s.x2, nx);
        const int16_t uy1 = min3(s.y1, s.y2, ny);
        const int16_t ux2 = max3(s.x1, s.x2, nx);
        const int16_t uy2 = max3(s.y1, s.y2, ny);
        showmouse(0);
        draw_preview(s, previewc);
        s.x2 = nx;
        s.y2 = ny;
        draw_preview(s, previewc);
        // The circle's preview shows only in the picture area; the others are magnified too.
        if (s.kind != shapetype::circle) update_grid_area(ux1, uy1, ux2, uy2);
        showmouse(1);
    }
}

void run_shape(shapetype kind, int16_t px, int16_t py) {
    const uint8_t c = drawing_colour();
    // Erasing with colour 0 would leave an XOR preview invisible.
    const uint8_t previewc = c == 0 ? 1 : c;
    setmouselimits(gridx, gridy, static_cast<int16_t>(gridx + xgridsize * scale - 1),
                   static_cast<int16_t>(gridy + ygridsize * scale - 1));
    shaperun s{kind, px, py, px, py};
    showmouse(0);
    // The start mark: one XOR pixel, or the radius-1 disc for the circle. The empty box's first
    // redraw toggles this pixel four times, so the mark stays for the whole drag.
    if (kind == shapetype::circle) {
        draw_preview(s, previewc);
    } else {
        line(sx(px), sy(py), sx(px), sy(py), previewc, 1);
    }
    showmouse(1);
    follow_pointer(s, previewc);
    showmouse(0);
    draw_final(s, c);
    update_grid();
    showmouse(1);
    setmouselimits(0, 0, screen_right, screen_bottom);
}

} // namespace

void handle_line(int16_t px, int16_t py) {
    run_shape(shapetype::line, px, py);
}
void handle_box(int16_t px, int16_t py) {
    run_shape(shapetype::box_full, px, py);
}
void handle_empty_box(int16_t px, int16_t py) {
    run_shape(shapetype::box_empty, px, py);
}
void handle_circle(int16_t px, int16_t py) {
    run_shape(shapetype::circle, px, py);
}

} // namespace muralo
