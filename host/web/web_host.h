// The browser host: the virtual PC on a web page, built with emscripten. The page (shell.html,
// page.js) holds the canvas, the listeners and the files; this side polls them.
#pragma once

#include <memory>

#include <muralo/pc.h>

namespace host_web {

std::unique_ptr<pc::host> make_web_host();

} // namespace host_web
