// Tool dispatch: a press on a grid cell runs the tool of drawmode.
#include <muralo/input.h>

#include "editor/editor.h"

namespace muralo {

uint8_t drawing_colour() {
    return buttonpressed() == 2 ? 0 : colour;
}

void handle_drawing(int16_t px, int16_t py) {
    switch (drawmode) {
    case PENCIL:
        handle_pencil(px, py);
        break;
    case PAINTBRUSH:
        handle_paintbrush();
        break;
    case AIRBRUSH:
        handle_airbrush();
        break;
    case CIRCLE_FULL:
        handle_circle(px, py);
        break;
    case BOX_EMPTY:
        handle_empty_box(px, py);
        break;
    case BOX_FULL:
        handle_box(px, py);
        break;
    case SPILL:
        handle_spill(px, py);
        break;
    case LINE:
        handle_line(px, py);
        break;
    case REPLACE:
        handle_replacement();
        break;
    case HIGHLIGHT:
        handle_highlighting(px, py);
        break;
    case ENVELOP:
        handle_envelopment();
        break;
    default:
        break; // CIRCLE_EMPTY, DITHER and anything else have no tool
    }
    // Every tool leaves the pointer shown, even the ones that do nothing.
    showmouse(1);
}

} // namespace muralo
