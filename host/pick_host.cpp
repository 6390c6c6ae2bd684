// The one place that knows which hosts were built. The build compiles this file into the window
// host's library where there is one (with MURALO_HAVE_SDL), into the page's in the browser build
// (with MURALO_HAVE_WEB), else into the script host's, so a program that links the hosts it has
// gets the right choice.
#include <muralo/host.h>

#include <cstdio>

#include "host/script/script.h"
#ifdef MURALO_HAVE_WEB
#include "host/web/web_host.h"
#else // the page runs no scripts: they are for tests and replays
#include "host/script/script_host.h"
#endif
#ifdef MURALO_HAVE_SDL
#include "host/sdl/sdl_host.h"
#endif

namespace host_pick {

std::unique_ptr<pc::host> make_host(const char* program, const std::string& script,
                                    [[maybe_unused]] const window_options& window) {
#ifdef MURALO_HAVE_WEB
    if (!script.empty()) {
        std::fprintf(stderr, "%s: scripts run in the desktop build\n", program);
        return nullptr;
    }
    return host_web::make_web_host(program);
#else
    if (!script.empty()) {
        std::string error;
        std::unique_ptr<pc::host> host = host_script::make_script_host(script, &error);
        if (!host) std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return host;
    }
#endif
#if defined(MURALO_HAVE_SDL)
    return host_sdl::make_sdl_host(program, window);
#elif !defined(MURALO_HAVE_WEB)
    std::fprintf(stderr, "%s: built without a window; use --script FILE\n", program);
    return nullptr;
#endif
}

std::unique_ptr<pc::host> make_replay_host(const char* program, const std::string& recording,
                                           [[maybe_unused]] double speed,
                                           [[maybe_unused]] const window_options& window) {
    host_script::script s;
    std::string error;
    if (!host_script::load_script(recording, &s, &error)) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return nullptr;
    }
    if (!s.recording) {
        std::fprintf(stderr, "%s: %s is a script, not a recording: --script plays it\n", program,
                     recording.c_str());
        return nullptr;
    }
#if defined(MURALO_HAVE_WEB)
    return host_web::make_web_replay_host(program, std::move(s), speed);
#elif defined(MURALO_HAVE_SDL)
    return host_sdl::make_sdl_replay_host(program, window, std::move(s), speed);
#else
    std::fprintf(stderr, "%s: built without a window; --script %s replays it\n", program,
                 recording.c_str());
    return nullptr;
#endif
}

int run_on_host(const char* program, const std::string& script, const window_options& window,
                int (*main)()) {
    pc::reset();
    const std::unique_ptr<pc::host> host = make_host(program, script, window);
    if (!host) return 2;
    pc::set_host(host.get());
    const int status = pc::run_program(main);
    pc::set_host(nullptr);
    return status;
}

} // namespace host_pick
