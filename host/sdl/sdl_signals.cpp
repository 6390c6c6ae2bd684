// The signals that ask a program to end (SIGTERM, SIGINT, and SIGHUP when the terminal closes):
// each is one request to quit, handled as a closed window is, so a save under way finishes
// first; a second one ends the program at once.
#include <signal.h>

#include "host/sdl/sdl_internal.h"

namespace host_sdl {

namespace {

constexpr int quit_signals[] = {SIGTERM, SIGINT, SIGHUP};

volatile sig_atomic_t signals_arrived = 0;
sig_atomic_t signals_seen = 0;

void on_quit_signal(int sig) {
    if (signals_arrived > 0) {
        // The second request: the default action, which ends the process now.
        signal(sig, SIG_DFL);
        raise(sig);
        return;
    }
    signals_arrived = 1;
}

} // namespace

void catch_quit_signals() {
    for (const int sig : quit_signals) {
        struct sigaction old {};
        // A signal ignored when the program started (nohup) stays ignored.
        if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = on_quit_signal;
        sigemptyset(&action.sa_mask);
        for (const int other : quit_signals)
            sigaddset(&action.sa_mask, other);
        action.sa_flags = SA_RESTART;
        sigaction(sig, &action, nullptr);
    }
}

bool quit_signal_arrived() {
    if (signals_arrived == signals_seen) return false;
    signals_seen = signals_arrived;
    return true;
}

} // namespace host_sdl
