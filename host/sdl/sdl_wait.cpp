// How the SDL host sleeps: until input comes, a request to quit arrives, or the time given runs
// out. Under X11 it sleeps on the display's connection and the quit signals' pipe together, so
// a signal wakes it at once; SDL's own wait goes back to sleep when a signal interrupts it, so
// elsewhere the host never sleeps longer than a short while.
// SDL's own wait is never used under X11: each event it takes while waiting makes it send a
// wake-up event to the window over a second connection to the server. On a busy server that
// request can be carried out after the first connection has destroyed the window at quit, and
// the BadWindow error it gets would end the program in place of its own status.
#include <poll.h>

#include "host/sdl/sdl_internal.h"

namespace host_sdl {

namespace {

constexpr int longest_blind_wait_ms = 50;

} // namespace

void note_display_read(display_traffic& t) {
    t.read_since_wait = true;
    t.requests_at_read = t.requests;
}

void wait_for_input(window_state& w, int ms) {
    // The connection must be quiet before sleeping on it: what is still buffered for the
    // display sent, and what it has sent read (a frame sent waits for the display's answer, and
    // events can come with it). Not needed when the display was read and nothing sent since.
    // Under X11 a look at Xlib's queue does it; SDL's pump reads the display again and again.
    display_traffic& t = w.traffic;
    if (!t.read_since_wait || t.requests != t.requests_at_read) {
        if (!w.x11.read_display(w.window)) SDL_PumpEvents();
    }
    if (w.x11.events_queued(w.window) || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
    t.read_since_wait = false;
    const int fd = w.x11.connection(w.window);
    if (fd < 0) {
        if (ms < 0 || ms > longest_blind_wait_ms) ms = longest_blind_wait_ms;
        // The event that ends the wait stays in SDL's queue for the next pump.
        SDL_WaitEventTimeout(nullptr, ms);
        return;
    }
    pollfd fds[2] = {{fd, POLLIN, 0}, {quit_signal_fd(), POLLIN, 0}};
    poll(fds, fds[1].fd >= 0 ? 2 : 1, ms);
}

} // namespace host_sdl
