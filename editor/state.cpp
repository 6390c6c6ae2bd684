// The editor's process-wide state: the globals every tool and command reads and writes, with
// their starting values.
#include <cstdlib>
#include <cstring>

#include <muralo/menus.h>

#include "editor/cycling.h"
#include "editor/editor.h"
#include "editor/editor_test_access.h"
#include "editor/frames.h"
#include "editor/onion.h"

namespace muralo {

// Each takes its starting value from set_starting_values, as the program loads.
int16_t gridx, gridy, gridcolour, grid_showing, xgridsize, ygridsize, scale;
int16_t airbrush_rate, airbrush_range;
uint8_t colour;
int8_t done;
char picname[name_capacity];
int8_t highlight_direction;
drawmodetype drawmode;
palettetype palette;
bool classic_mode;
const char* picture_at_start;

namespace {

void set_starting_values() {
    gridx = 5;
    gridy = 15;
    gridcolour = 8;
    grid_showing = 1;
    xgridsize = 24;
    ygridsize = 20;
    scale = scale_across(xgridsize);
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
    picture_at_start = nullptr;
    onion_skin = false;
    onion_next = false;
    cycle_while_editing = false;
    animation = animationtype{};
    // The editor never seeds rand; restarting it keeps the airbrush's dots repeatable.
    restart_random_numbers();
}

[[maybe_unused]] const bool started = (set_starting_values(), true);

} // namespace

void test_access::reset_editor_state() {
    set_starting_values();
}

} // namespace muralo
