// The two commands that change the grid's size: resizing it to a typed size, and cropping it to
// the rectangle of the picture's non-zero pixels.
#include <cstdlib>

#include <muralo/dialogs.h>
#include <muralo/graphics.h>
#include <muralo/helpers.h>
#include <muralo/input.h>
#include <muralo/pictures.h>

#include "editor/editor.h"
#include "editor/frames.h"

namespace muralo {

// The grid's right line stays at x <= 218, clear of the palette panel and the picture area.
int16_t scale_across(int16_t xsize) {
    return static_cast<int16_t>((218 - gridx) / xsize);
}

namespace {

// The largest cell that also keeps the grid's bottom line at y <= 199.
int16_t scale_for(int16_t xsize, int16_t ysize) {
    const int16_t across = scale_across(xsize);
    const int16_t down = static_cast<int16_t>((screen_bottom - gridy) / ysize);
    return across < down ? across : down;
}

int16_t ask_size(const char* title) {
    int8_t c = 0;
    return muralo::atoi(taketext(title, &c, 1, "Okay", 13));
}

bool in_range(int16_t v) {
    return v >= 1 && v <= 100;
}

} // namespace

boundstype picture_bounds() {
    boundstype b{static_cast<int16_t>(picture_x + xgridsize),
                 static_cast<int16_t>(picture_y + ygridsize), picture_x, picture_y};
    for (int16_t x = picture_x; x < picture_x + xgridsize; ++x) {
        for (int16_t y = picture_y; y < picture_y + ygridsize; ++y) {
            if (vmem[y * screen_width + x] == 0) continue;
            if (x < b.left) b.left = x;
            if (y < b.top) b.top = y;
            if (x > b.right) b.right = x;
            if (y > b.bottom) b.bottom = y;
        }
    }
    return b;
}

namespace {

// Moves the box's contents so its top-left pixel lands on the picture's corner. The box and
// its destination may overlap, so the pixels travel through `buffer`, which holds the box;
// what the box leaves behind becomes 0, as every pixel of the old picture outside the box
// already was.
void move_to_corner(const boundstype& b, uint8_t* buffer) {
    if (b.left == picture_x && b.top == picture_y) return;
    get(b.left, b.top, b.right, b.bottom, buffer);
    box(b.left, b.top, b.right, b.bottom, 0, 0);
    put(picture_x, picture_y, buffer, 0);
}

} // namespace

void set_grid_size(int16_t xsize, int16_t ysize) {
    erase_grid();
    xgridsize = xsize;
    ygridsize = ysize;
    scale = scale_for(xgridsize, ygridsize);
    draw_grid();
    update_grid();
}

void resize_grid() {
    showmouse(0);
    // Both questions are always asked, whichever button ended the first.
    const int16_t a = ask_size("What size X-axis?");
    const int16_t b = ask_size("What size Y-axis?");
    if (in_range(a) && in_range(b)) {
        set_grid_size(a, b);
    } else {
        choose("Grid size exceeds range (1-100)", 1, "Okay", 13);
    }
    showmouse(1);
}

void optimize_grid() {
    showmouse(0);
    // The box of every frame, so that the frames stay aligned when cropped.
    const boundstype b = frames_bounds();
    // An all-zero picture has no box to crop to: the grid stays as it is.
    if (b.left <= b.right && b.top <= b.bottom) {
        const int32_t size =
            static_cast<int32_t>(b.right - b.left + 1) * (b.bottom - b.top + 1) + 2;
        auto* buffer = static_cast<uint8_t*>(std::malloc(static_cast<std::size_t>(size)));
        if (buffer != nullptr) {
            for_each_frame([&b, buffer] { move_to_corner(b, buffer); });
            std::free(buffer);
            set_grid_size(static_cast<int16_t>(b.right - b.left + 1),
                          static_cast<int16_t>(b.bottom - b.top + 1));
        }
    }
    showmouse(1);
}

} // namespace muralo
