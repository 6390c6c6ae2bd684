// What the user asks of a window, whichever host (or none) the program was built with: the
// program's options parse into this, and a window host takes what it can show.
#pragma once

namespace host_pick {

struct window_options {
    int scale = 0;       // whole-pixel scale; 0 picks the largest that fits the desktop
    bool aspect = false; // show 320 x 200 at the 4:3 shape of a monitor
    bool fullscreen = false;
};

} // namespace host_pick
