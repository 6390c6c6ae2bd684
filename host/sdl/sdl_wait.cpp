// How the SDL host sleeps: until input comes, a request to quit arrives, or the time given runs
// out. Under X11 it sleeps on the display's connection and the quit signals' pipe together, so
// a signal wakes it at once; SDL's own wait goes back to sleep when a signal interrupts it, so
// elsewhere the host never sleeps longer than a short while.
// SDL's own wait is never used under X11: each event it takes while waiting makes it send a
// wake-up event to the window over a second connection to the server. On a busy server that
// request can be carried out after the first connection has destroyed the window at quit, and
// the BadWindow error it gets ends the process with status 1 (Xlib's default handler).
#include <poll.h>

#include <SDL_syswm.h>

#include "host/sdl/sdl_internal.h"

namespace host_sdl {

namespace {

constexpr int longest_blind_wait_ms = 50;

int connection_of(SDL_Window* w) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (w == nullptr || !SDL_GetWindowWMInfo(w, &info)) return -1;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) return ConnectionNumber(info.info.x11.display);
#endif
    return -1;
}

SDL_Window* known_window = nullptr;
int known_fd = -1;
bool read_since_wait = false;
uint64_t requests_at_read = 0;

} // namespace

void note_display_read() {
    read_since_wait = true;
    requests_at_read = display_requests();
}

void wait_for_input(int ms) {
    if (the_window() != known_window) {
        known_window = the_window();
        known_fd = connection_of(known_window);
    }
    // Sends what is still buffered for the display and reads what has come (a frame sent waits
    // for the display's answer, and events can come with it), so that the connection is quiet
    // before sleeping on it. Not needed when the display was read and nothing sent since.
    if (!read_since_wait || display_requests() != requests_at_read) {
        SDL_PumpEvents();
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
    }
    read_since_wait = false;
    if (known_fd < 0) {
        if (ms < 0 || ms > longest_blind_wait_ms) ms = longest_blind_wait_ms;
        SDL_Event ev;
        if (SDL_WaitEventTimeout(&ev, ms)) handle_event(ev);
        return;
    }
    pollfd fds[2] = {{known_fd, POLLIN, 0}, {quit_signal_fd(), POLLIN, 0}};
    poll(fds, fds[1].fd >= 0 ? 2 : 1, ms);
}

} // namespace host_sdl
