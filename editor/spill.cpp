// The spill tool: flood-fills the 4-connected patch under the pressed cell.
#include "editor/editor.h"
#include "graphics/graphics.h"
#include "input/input.h"

namespace muralo {

void handle_spill(int16_t px, int16_t py) {
    const uint8_t c = drawing_colour();
    showmouse(0);
    const int16_t x = static_cast<int16_t>(picture_x + px);
    const int16_t y = static_cast<int16_t>(picture_y + py);
    // A patch that already has the colour costs nothing, so dragging over a fill is cheap.
    if (static_cast<uint8_t>(getpixel(x, y)) != c) {
        boundstype painted = no_bounds;
        spill(x, y, c, &painted);
        update_changed_cells(painted);
    }
    showmouse(1);
}

} // namespace muralo
