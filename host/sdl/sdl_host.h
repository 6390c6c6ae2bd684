// The SDL host: a real window showing the frame buffer through the colour registers, the
// mouse, the keyboard, a monotonic clock for the tick count, and the speaker.
#pragma once

#include <memory>

#include <muralo/host.h>
#include <muralo/pc.h>

#include "host/script/script.h"

namespace host_sdl {

using options = host_pick::window_options;

// The window is titled with the program's name, and with the document it says it works on.
std::unique_ptr<pc::host> make_sdl_host(const char* program, const options& opts);
// The window replaying a recording at speed times its pace (see sdl_replay.cpp).
std::unique_ptr<pc::host> make_sdl_replay_host(const char* program, const options& opts,
                                               host_script::script s, double speed);

} // namespace host_sdl
