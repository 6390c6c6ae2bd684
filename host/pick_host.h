// The host a program runs on: the script host with virtual time when a script file is named,
// otherwise a window (or, built for the browser, the page) where the program was built with
// one. The one place that knows which hosts were built.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "host/window_options.h"
#include "pc/pc.h"
#ifndef MURALO_HAVE_WEB // the page runs no scripts: they are for tests and replays
#include "host/script/script_host.h"
#endif
#ifdef MURALO_HAVE_SDL
#include "host/sdl/sdl_host.h"
#endif
#ifdef MURALO_HAVE_WEB
#include "host/web/web_host.h"
#endif

namespace host_pick {

// Null when there is no host to run on; the reason is then on stderr after "program: ".
inline std::unique_ptr<pc::host> make_host(const char* program, const std::string& script,
                                           [[maybe_unused]] const window_options& window) {
    if (!script.empty()) {
#ifndef MURALO_HAVE_WEB
        std::string error;
        std::unique_ptr<pc::host> host = host_script::make_script_host(script, &error);
        if (!host) std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return host;
#else
        std::fprintf(stderr, "%s: scripts run in the desktop build\n", program);
        return nullptr;
#endif
    }
#if defined(MURALO_HAVE_SDL)
    return host_sdl::make_sdl_host(window);
#elif defined(MURALO_HAVE_WEB)
    return host_web::make_web_host();
#else
    std::fprintf(stderr, "%s: built without a window; use --script FILE\n", program);
    return nullptr;
#endif
}

} // namespace host_pick
