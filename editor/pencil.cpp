// The pencil: one cell per press; a drag paints each cell the main loop finds the pointer in.
#include <muralo/graphics.h>
#include <muralo/input.h>

#include "editor/editor.h"

namespace muralo {

void handle_pencil(int16_t px, int16_t py) {
    const uint8_t c = drawing_colour();
    showmouse(0);
    paint_cell(px, py, c);
    putpixel(static_cast<int16_t>(picture_x + px), static_cast<int16_t>(picture_y + py), c, 0);
    showmouse(1);
}

} // namespace muralo
