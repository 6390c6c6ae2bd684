// The browser host: the virtual PC on a web page, built with emscripten. The page (shell.html,
// page.js) holds the canvas, the listeners and the files; this side polls them.
#pragma once

#include <memory>

#include <muralo/pc.h>

namespace host_web {

// program: the program's own name, for the page's title.
std::unique_ptr<pc::host> make_web_host(const char* program);

} // namespace host_web
