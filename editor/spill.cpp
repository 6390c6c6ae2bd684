// The spill tool: flood-fills the 4-connected patch under the pressed cell.
#include <algorithm>

#include <muralo/graphics.h>
#include <muralo/input.h>

#include "editor/editor.h"

namespace muralo {

namespace {

// The picture area the fill may spread over, its far edges kept on the screen (worked out in
// 32 bits: a grid size from a damaged file can be anything).
boundstype picture_area() {
    const auto edge = [](int32_t from, int32_t size, int32_t screen) {
        return static_cast<int16_t>(std::min(from - 1 + size, screen - 1));
    };
    return {picture_x, picture_y, edge(picture_x, xgridsize, screen_width),
            edge(picture_y, ygridsize, screen_height)};
}

} // namespace

void handle_spill(int16_t px, int16_t py) {
    const uint8_t c = drawing_colour();
    showmouse(0);
    const int16_t x = static_cast<int16_t>(picture_x + px);
    const int16_t y = static_cast<int16_t>(picture_y + py);
    // A patch that already has the colour costs nothing, so dragging over a fill is cheap.
    if (static_cast<uint8_t>(getpixel(x, y)) != c) {
        boundstype painted = no_bounds;
        spill(x, y, c, picture_area(), &painted);
        update_changed_cells(painted);
    }
    showmouse(1);
}

} // namespace muralo
