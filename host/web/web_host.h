// The browser host: the virtual PC on a web page, built with emscripten. The page (shell.html,
// page.js) holds the canvas, the listeners and the files; this side polls them.
#pragma once

#include <memory>

#include <muralo/pc.h>

#include "host/script/script.h"

namespace host_web {

// program: the program's own name, for the page's title.
std::unique_ptr<pc::host> make_web_host(const char* program);
// The page replaying a recording at speed times its pace (host/script/player.h): Space holds
// it, Esc ends it, the user's other input never reaches the program.
std::unique_ptr<pc::host> make_web_replay_host(const char* program, host_script::script s,
                                               double speed);

} // namespace host_web
