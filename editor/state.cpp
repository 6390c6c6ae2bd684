// The editor's process-wide state: the globals every tool and command reads and writes, with
// their starting values.
#include <cstdlib>
#include <cstring>

#include "editor/editor.h"

namespace muralo {

int16_t gridx = 5;
int16_t gridy = 15;
int16_t gridcolour = 8;
int16_t grid_showing = 1;
int16_t xgridsize = 24;
int16_t ygridsize = 20;
// Start-up recomputes it from the width alone; this is the value that gives for the defaults.
int16_t scale = (218 - 5) / 24;
int16_t airbrush_rate = 10;
int16_t airbrush_range = 10;
uint8_t colour = 15;
uint8_t textcolour = 65;
int8_t done = 0;
char picname[name_capacity] = "";
int8_t highlight_direction = 0;
drawmodetype drawmode = PENCIL;
palettetype palette = {};
bool classic_mode = false;

void reset_editor_state() {
    gridx = 5;
    gridy = 15;
    gridcolour = 8;
    grid_showing = 1;
    xgridsize = 24;
    ygridsize = 20;
    scale = static_cast<int16_t>((218 - gridx) / xgridsize);
    airbrush_rate = 10;
    airbrush_range = 10;
    colour = 15;
    textcolour = 65;
    done = 0;
    std::memset(picname, 0, sizeof picname);
    highlight_direction = 0;
    drawmode = PENCIL;
    palette = palettetype{};
    classic_mode = false;
    // The editor never seeds rand; restarting it keeps the airbrush's dots repeatable.
    std::srand(1);
}

} // namespace muralo
