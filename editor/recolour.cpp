// The recolouring tools: replace, envelop and highlight act on the whole picture at once, every
// frame of it, keyed by the colour of the clicked pixel of the current frame.
#include <muralo/graphics.h>
#include <muralo/input.h>

#include "editor/editor.h"
#include "editor/frames.h"
#include "editor/onion.h"

namespace muralo {

namespace {

uint8_t pixel(int16_t x, int16_t y) {
    return static_cast<uint8_t>(getpixel(x, y));
}

struct keyed_colours {
    uint8_t colour; // what the tool paints with
    uint8_t sample; // the colour it acts on
};

// The drawing colour, then the picture pixel under the pointer, read with the pointer hidden;
// it stays hidden for the scan that follows.
keyed_colours start_recolouring() {
    const uint8_t c = drawing_colour();
    showmouse(0);
    // Two separate readings of the driver, x first, so a replay sees them in a fixed order.
    const int16_t x = static_cast<int16_t>(picture_x + picx(mousex()));
    const int16_t y = static_cast<int16_t>(picture_y + picy(mousey()));
    return {c, pixel(x, y)};
}

bool in_picture(int16_t x, int16_t y) {
    return x >= picture_x && x < picture_x + xgridsize && y >= picture_y &&
           y < picture_y + ygridsize;
}

void paint(int16_t x, int16_t y, uint8_t c, boundstype& changed) {
    putpixel(x, y, c, 0);
    widen(changed, x, x, y);
}

} // namespace

namespace {

boundstype replace_in_area(uint8_t c, uint8_t sample) {
    boundstype changed = no_bounds;
    for (int16_t y = 0; y < ygridsize; ++y) {
        for (int16_t x = 0; x < xgridsize; ++x) {
            const int16_t px = static_cast<int16_t>(picture_x + x);
            const int16_t py = static_cast<int16_t>(picture_y + y);
            if (pixel(px, py) == sample && sample != c) paint(px, py, c, changed);
        }
    }
    return changed;
}

boundstype envelop_in_area(uint8_t c, uint8_t sample) {
    static constexpr int16_t dxs[4] = {-1, 0, 0, 1};
    static constexpr int16_t dys[4] = {0, -1, 1, 0};
    boundstype changed = no_bounds;
    // The scan paints in place: a pixel painted earlier is seen in its new colour, which is how
    // the outline spreads right and down when the drawing colour is the sample's. Each pixel
    // is read once as a centre and once as each neighbour's neighbour: five times at most.
    for (int16_t y = 0; y < ygridsize; ++y) {
        for (int16_t x = 0; x < xgridsize; ++x) {
            const int16_t px = static_cast<int16_t>(picture_x + x);
            const int16_t py = static_cast<int16_t>(picture_y + y);
            if (pixel(px, py) != sample) continue;
            for (int k = 0; k < 4; ++k) {
                const int16_t nx = static_cast<int16_t>(px + dxs[k]);
                const int16_t ny = static_cast<int16_t>(py + dys[k]);
                if (in_picture(nx, ny) && pixel(nx, ny) == 0 && sample != 0)
                    paint(nx, ny, c, changed);
            }
        }
    }
    return changed;
}

boundstype highlight_in_area(uint8_t c, uint8_t sample, int dir) {
    static constexpr int16_t xoffsets[4] = {0, 0, -1, 1};
    static constexpr int16_t yoffsets[4] = {-1, 1, 0, 0};
    const int16_t xoffset = xoffsets[dir];
    const int16_t yoffset = yoffsets[dir];
    boundstype changed = no_bounds;
    if (c == sample) return changed;
    // The bounds leave out the edge whose neighbour would lie outside the picture.
    const int16_t xfirst = xoffset == -1 ? 1 : 0;
    const int16_t xlast = static_cast<int16_t>(xgridsize - 1 - (xoffset == 1 ? 1 : 0));
    const int16_t yfirst = yoffset == -1 ? 1 : 0;
    const int16_t ylast = static_cast<int16_t>(ygridsize - 1 - (yoffset == 1 ? 1 : 0));
    for (int16_t x = xfirst; x <= xlast; ++x) {
        for (int16_t y = yfirst; y <= ylast; ++y) {
            const int16_t drawx = static_cast<int16_t>(picture_x + x + xoffset);
            const int16_t drawy = static_cast<int16_t>(picture_y + y + yoffset);
            if (pixel(static_cast<int16_t>(picture_x + x), static_cast<int16_t>(picture_y + y)) ==
                    sample &&
                pixel(drawx, drawy) != sample) {
                paint(drawx, drawy, c, changed);
            }
        }
    }
    return changed;
}

// The recolouring on every frame; the cells show what it changed in the current one.
template <class Recolour> void recolour_every_frame(Recolour recolour) {
    boundstype changed = no_bounds;
    for_each_frame([&changed, &recolour] { changed = recolour(); });
    // The dots of the neighbouring frames may have changed anywhere.
    if (onion_showing())
        update_grid();
    else
        update_changed_cells(changed);
    showmouse(1);
}

} // namespace

void handle_replacement() {
    const keyed_colours k = start_recolouring();
    recolour_every_frame([k] { return replace_in_area(k.colour, k.sample); });
}

void handle_envelopment() {
    const keyed_colours k = start_recolouring();
    recolour_every_frame([k] { return envelop_in_area(k.colour, k.sample); });
}

void handle_highlighting(int16_t mx, int16_t my) {
    const uint8_t c = drawing_colour();
    // The command only ever stores 0..3; anything else is taken as up rather than read wild.
    const int dir = highlight_direction >= 0 && highlight_direction < 4 ? highlight_direction : 0;
    showmouse(0);
    const uint8_t sample =
        pixel(static_cast<int16_t>(picture_x + mx), static_cast<int16_t>(picture_y + my));
    recolour_every_frame([c, sample, dir] { return highlight_in_area(c, sample, dir); });
}

} // namespace muralo
