// The paintbrush: joins the cells the pointer passes through with lines, so a stroke stays
// connected however fast the pointer moves.
#include <muralo/graphics.h>
#include <muralo/input.h>

#include "editor/editor.h"

namespace muralo {

void handle_paintbrush() {
    uint8_t c = colour;
    int16_t oldmx = 0;
    int16_t oldmy = 0;
    readmousepos(&oldmx, &oldmy);
    if (buttonpressed() == 2) c = 0;
    setmouselimits(gridx, gridy, static_cast<int16_t>(gridx + xgridsize * scale - 1),
                   static_cast<int16_t>(gridy + ygridsize * scale - 1));
    while (buttonpressed() != 0) {
        int16_t mx = 0;
        int16_t my = 0;
        readmousepos(&mx, &my);
        const int16_t x1 = picx(oldmx);
        const int16_t y1 = picy(oldmy);
        const int16_t x2 = picx(mx);
        const int16_t y2 = picy(my);
        if (x1 == x2 && y1 == y2) continue;
        oldmx = mx;
        oldmy = my;
        // The pointer is confined to the grid; a position outside it (limits changed under the
        // tool's feet) only moves the stroke's start.
        if (x1 < 0 || y1 < 0 || x2 < 0 || y2 < 0) continue;
        showmouse(0);
        line(static_cast<int16_t>(picture_x + x1), static_cast<int16_t>(picture_y + y1),
             static_cast<int16_t>(picture_x + x2), static_cast<int16_t>(picture_y + y2), c, 0);
        update_grid_area(x1, y1, x2, y2);
        showmouse(1);
    }
    setmouselimits(0, 0, screen_right, screen_bottom);
}

} // namespace muralo
