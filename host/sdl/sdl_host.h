// The SDL host: a real window showing the frame buffer through the colour registers, the
// mouse, the keyboard, a monotonic clock for the tick count, and the speaker.
#pragma once

#include <memory>

#include "pc/pc.h"

namespace host_sdl {

struct options {
    int scale = 0;       // whole-pixel scale; 0 picks the largest that fits the desktop
    bool aspect = false; // show 320 x 200 at the 4:3 shape of a monitor
    bool fullscreen = false;
};

std::unique_ptr<pc::host> make_sdl_host(const options& opts);

} // namespace host_sdl
